#include "ui/history/view_support.h"

#include <algorithm>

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
         view.more_categories_open || view.host_state_refresh_forced || view.process_filter_editor_open ||
         view.exiting || composing;
}

void move_history_selection(ClipboardPreview& view, int mode, bool extend, Context<ClipboardPreview>& cx) {
  if (list_input_blocked(view, cx.app())) return;
  view.last_scroll_at = cx.app().clock().steady_now();
  view.auto_scroll_done = false;
  const auto& rows = view.rows();
  if (rows.empty()) return;
  const std::size_t n = rows.size();
  auto current_it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.item.id == view.selected_id; });
  const std::optional<std::size_t> current =
      current_it == rows.end() ? std::nullopt : std::optional<std::size_t>(current_it - rows.begin());
  const std::size_t c = current.value_or(0);
  std::size_t next = c;
  switch (mode) {
    case 2:
      next = c == 0 ? 0 : c - 1;
      break;
    case 3:
      next = std::min(c + 1, n - 1);
      break;
    case 4:
      next = 0;
      break;
    case 5:
      next = n - 1;
      break;
    default:
      return;
  }
  const bool changed = !current || *current != next;
  view.selected_id = rows[next].item.id;
  if (!extend) {
    view.selection_anchor = next;
    view.selected_ids = {view.selected_id};
  } else {
    const std::size_t from = view.selection_anchor.value_or(c);
    view.selected_ids.clear();
    for (std::size_t i = std::min(from, next); i <= std::max(from, next); ++i) view.selected_ids.push_back(rows[i].item.id);
  }
  if (mode == 4) {
    view.list_state.scroll_to({0, 0});
  } else if (changed) {
    view.list_state.scroll_to_reveal_item(next);
    // Keyboard scrolling follows the scroll handler's rule: near the end of
    // the loaded rows, more are asked for.
    on_history_list_scroll(view, ListScrollEvent{next, next + 1, n, true}, cx);
  }
  update_return_top_flag(view, cx);
  cx.notify();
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
