#include "ui/history/view_support.h"

#include <algorithm>

#include "ui/history/history_navigation.h"
#include "ui/history/history_page.h"
#include "ui/history/history_reload.h"

namespace vantrell::ui {

void close_history_window(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx) {
  reset_interaction(*view.scrollbar_state);
  if (HistoryHost* host = view.host()) {
    host->hide_clipboard_window();
    return;
  }
  // Closed after the update: the window still draws this view.
  cx.app().defer([id = window.id()](App& app) {
    if (Window* w = app.window(id)) w->close();
  });
}

std::optional<std::string> view_chrome_command(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  if (!view.neighbours.send_chrome) return std::nullopt;
  auto error = view.neighbours.send_chrome();
  if (error) {
    view.status_text = *error;
    cx.notify();
  }
  return error;
}

bool host_fact(const json::Value& state, std::string_view key) {
  const json::Value* value = state.find(key);
  const bool* flag = value ? value->as_bool() : nullptr;
  return flag != nullptr && *flag;
}

void toggle_clipboard_window_flag(ClipboardPreview& view, std::string_view command, std::string_view state_key,
                                  Context<ClipboardPreview>& cx) {
  HistoryHost* host = view.host();
  if (host == nullptr) return;
  const json::Value* current = view.host_window_state.find(state_key);
  const bool value = current && current->as_bool() ? !*current->as_bool() : true;
  auto answer = host->host_window_command(command, value);
  view.host_window_state = answer ? std::move(*answer) : json::Value(answer.error().message);
  cx.notify();
}

void apply_clip_list_settings(ClipboardPreview& view) {
  if (const json::Value* on = view.clip_config.find("autoScrollToTop"); on && on->as_bool()) {
    view.auto_scroll_to_top = *on->as_bool();
  }
  if (const json::Value* idle = view.clip_config.find("autoScrollToTopIdleSeconds")) {
    if (auto seconds = idle->as_i64()) {
      view.auto_scroll_idle = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*seconds, 1, 86'400));
    }
  }
}

bool separate_pinned_ui(const ClipboardPreview& view) {
  const json::Value* value = view.clip_config.find("clipListSeparatePinnedUi");
  return !(value && value->as_bool() && !*value->as_bool());
}

void reset_selection_state(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  reset_interaction(*view.scrollbar_state);
  view.selected_id.clear();
  view.selected_ids.clear();
  view.selection_anchor.reset();
  view.list_state.scroll_to({0, 0});
  update_return_top_flag(view, cx);
  cx.notify();
}

void scroll_history_to_top(ClipboardPreview& view, Context<ClipboardPreview>& cx) { reset_selection_state(view, cx); }

bool list_input_blocked(const ClipboardPreview& view, const App& app) {
  const bool composing = view.search_input && view.search_input.read(app).composing();
  return view.favorites_tab_active || view.fifo_preview_open || view.history_actions_open || view.filter_panel_open ||
         view.list_settings_open || view.filter_tabs_editor_open ||
         view.more_categories_open || view.host_state_refresh_forced || view.process_filter_editor_open ||
         view.exiting || composing;
}

void move_history_selection(ClipboardPreview& view, int mode, bool extend, Context<ClipboardPreview>& cx) {
  if (mode < 0 || mode > 7) return;
  apply_history_navigation_key(view, static_cast<HistoryNavKey>(mode), extend, cx);
}

}  // namespace vantrell::ui

namespace vantrell::ui {

float layout_row_text(std::string_view text, float font_size, std::string_view family, App& app) {
  TextStyle style;
  style.font_family = std::string(family);
  style.font_size = font_size;
  style.font_weight = kFontNormal;
  style.italic = false;
  style.underline = false;
  const auto shaped = app.text_system().shape(text, {}, style, std::nullopt);
  return shaped ? shaped->size().width : 0;
}

std::string lan_queue_notice_text(std::size_t count, std::uint8_t language) {
  const bool english = language == 2;
  if (count == 1) return english ? "Added to LAN send queue" : "已加入局域网发送队列";
  return english ? "Added " + std::to_string(count) + " items to LAN send queue"
                 : "已将 " + std::to_string(count) + " 项加入局域网发送队列";
}

}  // namespace vantrell::ui
