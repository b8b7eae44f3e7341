#include "ui/history/history_key_down.h"

#include "ui/history/history_item_command.h"
#include "ui/history/history_navigation.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {

namespace {

bool only_control(const Modifiers& m) { return m.control && !m.alt && !m.shift && !m.platform && !m.function; }
bool at_most_shift(const Modifiers& m) { return !m.control && !m.alt && !m.platform && !m.function; }

void consume(Window& window) { window.stop_propagation(); }

// Closes the in-window overlay page; none exists in this window yet.
bool close_spa_overlay(ClipboardPreview&) { return false; }

}  // namespace

bool finish_content_drag_on_escape(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                                   Context<ClipboardPreview>& cx) {
  if (event.keystroke.key != "escape" || !window.has_active_drag()) return false;
  window.cancel_drag();
  view.row_click_suppressed_until = cx.app().clock().steady_now() + kRowClickGuard;
  return true;
}

void history_key_capture(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                         Context<ClipboardPreview>& cx) {
  if (!view.favorites_tab_active) {
    view.last_interaction_at = cx.app().clock().steady_now();
    view.returned_to_top = false;
  }
  if (finish_content_drag_on_escape(view, event, window, cx)) {
    window.prevent_default();
    consume(window);
  }
}

void handle_history_key_down(ClipboardPreview& view, const KeyDownEvent& event, Window& window,
                             Context<ClipboardPreview>& cx) {
  const std::string& key = event.keystroke.key;
  const Modifiers& mods = event.keystroke.modifiers;
  const bool escape = key == "escape";
  // 2. An in-app drag ends first.
  if (finish_content_drag_on_escape(view, event, window, cx)) {
    consume(window);
    return;
  }
  // 3. Hover previews go.
  if (view.neighbours.cancel_view_hover) view.neighbours.cancel_view_hover();
  // 4. Process filter editor, or a forced refresh of the host state pending.
  if (view.process_filter_editor_open || view.host_state_refresh_forced) {
    if (!escape || event.is_held || mods.any()) return;
    if (view.process_filter_editor_open) {
      view.process_filter_editor_open = false;
    } else if (close_spa_overlay(view)) {
      window.blur();
      view.focus_handle.focus(window);
      view_chrome_command(view, cx);
    }
    consume(window);
    cx.notify();
    return;
  }
  // 5-6. History actions.
  if (view.neighbours.history_actions_page_open && view.neighbours.history_actions_page_open() && escape &&
      !mods.any()) {
    if (!event.is_held && view.neighbours.escape_history_actions) view.neighbours.escape_history_actions();
    consume(window);
    return;
  }
  if (view.history_actions_open) return;
  // 7. The paste-queue preview is offered the key.
  if (view.fifo_preview_open && view.neighbours.fifo_key_down && view.neighbours.fifo_key_down(event)) {
    consume(window);
    return;
  }
  // 8. The favourites view has its own listener.
  if (view.favorites_tab_active) return;
  // 9. More-categories popover.
  if (view.more_categories_open) {
    if (escape && !event.is_held) {
      view.more_categories_open = false;
      consume(window);
      cx.notify();
    }
    return;
  }
  // 10. List settings panel: Escape closes it only while its form is idle.
  if (view.list_settings_open) {
    const bool can_close = !view.neighbours.list_settings_can_close || view.neighbours.list_settings_can_close();
    if (escape && !event.is_held && can_close) {
      if (view.neighbours.close_list_settings) view.neighbours.close_list_settings();
      view.list_settings_open = false;
      consume(window);
      cx.notify();
    }
    return;
  }
  // 11. Date filter panel, category tabs editor.
  if (view.filter_panel_open || view.filter_tabs_editor_open) return;

  // 12. The list's own keys.
  const bool view_focused = view.focus_handle.is_focused(window);
  const SearchInput& search = view.search_input.read(cx.app());
  const bool composing = search.composing();
  // 12.1 Select all.
  if (view_focused && key == "a" && only_control(mods) && !composing) {
    if (!event.is_held) move_history_selection(view, static_cast<int>(HistoryNavKey::SelectAll), false, cx);
    consume(window);
    return;
  }
  // 12.2 Tab to the favourites; Left, Right and Space on the list.
  const bool list_focused = view_focused || search.focus_handle.is_focused(window);
  if (list_focused && !composing && at_most_shift(mods)) {
    if (key == "tab") {
      if (event.is_held) return;
      if (view.neighbours.open_view_route) view.neighbours.open_view_route("/favorites");
      consume(window);
      return;
    }
    if (view_focused) {
      const HistoryNavKey mode = history_key_mode(key);
      if (mode != HistoryNavKey::None) {
        apply_history_navigation_key(view, mode, mods.shift, cx, &window);
        consume(window);
        return;
      }
    }
  }
  // 12.3 Enter pastes, Escape hides.
  if ((key == "enter" || escape) && !mods.any() && view_focused) {
    consume(window);
    if (event.is_held || composing) return;
    if (escape) {
      close_history_window(view, window, cx);
    } else {
      run_selected_item_command(view, "paste", std::nullopt, cx);
    }
  }
}

}  // namespace vantrell::ui
