#include "ui/history/view_render.h"

#include <cmath>

#include "core/base/ui_language.h"
#include "ui/history/history_item_command.h"
#include "ui/history/history_key_down.h"
#include "ui/history/history_navigation.h"
#include "ui/history/history_page.h"
#include "ui/history/history_reload.h"
#include "ui/history/view_support.h"
#include "ui/toolkit/key_actions.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

// Step 7: a language change relabels what carries language and abandons
// the running query (its answer would come back in the old language).
void follow_language(ClipboardPreview& view, std::uint8_t language, Context<ClipboardPreview>& cx) {
  if (language == view.language_rendered) return;
  view.language_rendered = language;
  view.ui_language = language;
  view.search_input.update(cx, [language](SearchInput& input, Context<SearchInput>& icx) {
    input.placeholder = language == kUiLanguageEnglish ? "Search clipboard" : "搜索剪贴板";
    icx.notify();
  });
  view.category_tabs = build_category_tabs(json::Value(), true, language);
  if (HistoryHost* host = view.host()) {
    if (auto items = host->filter_items()) view.category_tabs = build_category_tabs(*items, separate_pinned_ui(view), language);
  }
  view.more_categories_open = false;
  view.last_query_key.reset();
  ++view.query_generation;
  view.search_task.reset();
  view.loading = false;
}

template <class A>
auto item_command(WeakEntity<ClipboardPreview> self, std::string_view name) {
  return [self, name](const A&, Window&, App& app) {
    self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
      run_selected_item_command(v, name, std::nullopt, cx);
    });
  };
}

template <class A>
auto list_move(WeakEntity<ClipboardPreview> self, int mode, bool extend) {
  return [self, mode, extend](const A&, Window& w, App& app) {
    self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
      apply_history_navigation_key(v, static_cast<HistoryNavKey>(mode), extend, cx, &w);
    });
  };
}

}  // namespace

TitleBarBudget title_bar_budget(float window_width, const DesignTokens& tokens) {
  const float w = std::isfinite(window_width) && window_width > 0 ? window_width : 0;
  const LayoutTokens& l = tokens.layout;
  const float button = tokens.titlebar_search.button_size;
  const float available = std::max(0.0f, w - 2 * l.title_bar_padding_x - (2 * button + l.chip_gap) -
                                             (3 * button + 2 * l.chrome_button_gap) - 3 * l.title_bar_gap);
  const float search = std::min(std::clamp(available - tokens.titlebar_search.min_drag_width, 90.0f, 128.0f), available);
  return {search, std::max(0.0f, available - search)};
}

std::string_view history_key_context(const ClipboardPreview& view) {
  if (view.favorites_tab_active) return "ClipFavorites";
  if (view.process_filter_editor_open) return "ClipProcessFilter";
  if (view.history_actions_open) return "ClipHistoryDialog";
  if (view.fifo_preview_open) return "ClipFifo";
  return kPreviewContext;
}

AnyElement ClipboardPreview::render(Window& window, Context<ClipboardPreview>& cx) {
  // 3. Back-to-top flag.
  update_return_top_flag(*this, cx);
  // 7. Language.
  const std::uint8_t language = effective_ui_language(0);
  follow_language(*this, language, cx);
  // 8. Render metrics (design preview only).
  if (render_metrics) {
    std::lock_guard lock(render_metrics->mutex);
    ++render_metrics->metrics.renders;
    if (!render_metrics->metrics.first_render_ms) {
      render_metrics->metrics.first_render_ms =
          std::chrono::duration<double, std::milli>(cx.app().clock().steady_now() - launch_started_at).count();
    }
  }
  // 9-11. Frame values.
  HistoryFrame frame;
  frame.language = language;
  frame.tokens = &active_appearance;
  frame.theme = &effective_theme(active_appearance, dark);
  frame.capture_paused = host_fact(host_window_state, "isMonitorPaused");
  frame.pinned = host_fact(host_window_state, "isPinned");
  frame.search_focused = search_input && search_input.read(cx.app()).focus_handle.is_focused(window);
  frame.window_width = window.viewport_size().width;
  frame.budget = title_bar_budget(frame.window_width, active_appearance);

  const TypographyTokens& type = active_appearance.typography;
  const ThemeTokens& own_theme = effective_theme(appearance, dark);
  auto self = cx.weak_entity();
  Div root = div();
  root.size_full()
      .flex_col()
      .overflow_hidden()
      .relative()
      .font_family(type.font_family)
      .text_size(type.font_size)
      .line_height(type.line_height)
      .text_color(parse_theme_color(frame.theme->text))
      .bg(parse_theme_color(own_theme.background))
      .capture_any_mouse_down(cx.listener([](ClipboardPreview& v, const MouseDownEvent&, Window&, Context<ClipboardPreview>& vcx) {
        if (v.favorites_tab_active) return;
        v.last_interaction_at = vcx.app().clock().steady_now();
        v.returned_to_top = false;
      }))
      .capture_key_down(cx.listener([](ClipboardPreview& v, const KeyDownEvent& e, Window& w,
                                       Context<ClipboardPreview>& vcx) { history_key_capture(v, e, w, vcx); }))
      .on_key_down(cx.listener([](ClipboardPreview& v, const KeyDownEvent& e, Window& w, Context<ClipboardPreview>& vcx) {
        handle_history_key_down(v, e, w, vcx);
      }))
      .key_context(std::string(history_key_context(*this)));
  if (!favorites_tab_active) root.track_focus(focus_handle);
  root.on_action<clip_preview::FocusSearch>([self](const clip_preview::FocusSearch&, Window& w, App& app) {
        self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) {
          if (v.process_filter_editor_open) return;
          v.fifo_preview_open = false;
          w.focus_at_end_of_event(v.search_input.read(vcx.app()).focus_handle);
        });
      })
      .on_action<clip_preview::Next>(list_move<clip_preview::Next>(self, 3, false))
      .on_action<clip_preview::Previous>(list_move<clip_preview::Previous>(self, 2, false))
      .on_action<clip_preview::First>(list_move<clip_preview::First>(self, 4, false))
      .on_action<clip_preview::Last>(list_move<clip_preview::Last>(self, 5, false))
      .on_action<clip_preview::RangeNext>(list_move<clip_preview::RangeNext>(self, 3, true))
      .on_action<clip_preview::RangePrevious>(list_move<clip_preview::RangePrevious>(self, 2, true))
      .on_action<clip_preview::RangeFirst>(list_move<clip_preview::RangeFirst>(self, 4, true))
      .on_action<clip_preview::RangeLast>(list_move<clip_preview::RangeLast>(self, 5, true))
      .on_action<clip_preview::Close>([self](const clip_preview::Close&, Window& w, App& app) {
        self.update(app, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) {
          if (v.search_input.read(vcx.app()).composing()) return;
          close_history_window(v, w, vcx);
        });
      })
      .on_action<clip_preview::Paste>(item_command<clip_preview::Paste>(self, "paste"))
      .on_action<clip_preview::Copy>(item_command<clip_preview::Copy>(self, "copy"))
      .on_action<clip_preview::Delete>(item_command<clip_preview::Delete>(self, "delete"))
      .on_action<clip_preview::Pin>(item_command<clip_preview::Pin>(self, "pin"));

  root.child(render_title_bar(*this, window, cx, frame));
  if (!favorites_tab_active) root.child(render_history_body(*this, window, cx, frame));
  return root;
}

}  // namespace vantrell::ui
