#include "ui/history/history_row_click.h"

#include "core/base/ui_language.h"
#include "ui/history/deferred_steps.h"
#include "ui/history/history_item_command.h"
#include "ui/history/view_render.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {

namespace {

void cancel_hover(ClipboardPreview& view) {
  if (view.neighbours.cancel_view_hover) view.neighbours.cancel_view_hover();
}

// Step 5: the selection after a click.
void select_by_click(ClipboardPreview& view, const ClickEvent& event, std::size_t index, const std::string& id) {
  const bool range = !event.keyboard && event.modifiers.shift;
  const bool toggle = !event.keyboard && !range && event.modifiers.control;
  auto& ids = view.selected_ids;
  if (range) {
    const std::size_t other =
        view.selection_anchor && *view.selection_anchor < view.rows().size() ? *view.selection_anchor : index;
    ids.clear();
    for (std::size_t i = std::min(other, index); i <= std::max(other, index); ++i) ids.push_back(view.rows()[i].item.id);
    view.selected_id = id;
    return;
  }
  if (toggle) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) {
      // The last selected item cannot be deselected.
      if (ids.size() > 1) {
        ids.erase(it);
        if (view.selected_id == id) view.selected_id = ids.back();
      }
    } else {
      ids.push_back(id);
      view.selected_id = id;
    }
    view.selection_anchor = index;
    return;
  }
  ids = {id};
  view.selected_id = id;
  view.selection_anchor = index;
}

// Step 8: the LAN side pane picks items; a plain click sends the one clicked.
void lan_pick(ClipboardPreview& view, const ClickEvent& event, const std::string& id, Context<ClipboardPreview>& cx) {
  const HistoryNeighbours& n = view.neighbours;
  const bool plain = !event.keyboard && event.click_count == 1 && !event.modifiers.any();
  if (plain) {
    if (!n.lan_pane_alive || !n.lan_pane_alive()) {
      show_history_notice(view, std::string(tr(view.ui_language, "互传窗口已关闭。", "LAN transfer is closed.")), cx);
    } else if (n.lan_send_target) {
      auto target = n.lan_send_target();
      if (!target) {
        show_history_notice(view, target.error().message, cx);
      } else if (n.send_items_to_lan_peer) {
        n.send_items_to_lan_peer(*target, {id});
      }
    }
  }
  view_chrome_command(view, cx);
  cx.notify();
}

}  // namespace

std::int64_t clip_list_execute_mode(const json::Value& clip_config) {
  const json::Value* value = clip_config.find("clipListExecuteMode");
  const auto mode = value ? value->as_i64() : std::nullopt;
  return mode && *mode >= 0 ? *mode : 1;
}

RowClickAction row_click_action(std::int64_t mode, int click_count) {
  if (click_count == 1) {
    if (mode == 1) return RowClickAction::Paste;
    if (mode == 2) return RowClickAction::Copy;
  } else if (click_count == 2 && (mode == 2 || mode == 3)) {
    return RowClickAction::Paste;
  }
  return RowClickAction::None;
}

void on_history_row_click(ClipboardPreview& view, const ClickEvent& event, std::size_t index, const std::string& id,
                          std::uint64_t generation, Window& window, Context<ClipboardPreview>& cx) {
  // 1. A drag out of the window, or the guard after Escape ended a drag.
  if (view.native_drag_active) return;
  if (view.row_click_suppressed_until && cx.app().clock().steady_now() < *view.row_click_suppressed_until) return;
  // 2. Hover previews go.
  cancel_hover(view);
  // 3. Rows replaced since the render.
  if (view.rows_generation != generation || index >= view.rows().size() || view.rows()[index].item.id != id) return;
  // 4-6. Selection and focus.
  select_by_click(view, event, index, id);
  view.focus_handle.focus(window);
  // 7. The docked editor follows the list.
  if (view.neighbours.editor_following && view.neighbours.editor_following()) {
    if (view.neighbours.follow_selection_in_editor) view.neighbours.follow_selection_in_editor(view.selected_id);
    cx.notify();
    return;
  }
  // 8. The LAN side pane picks.
  if (view.neighbours.lan_pick_active && view.neighbours.lan_pick_active()) {
    lan_pick(view, event, id, cx);
    return;
  }
  // 9-10. Chrome; Ctrl and Shift clicks only select.
  view_chrome_command(view, cx);
  const bool modified = !event.keyboard && (event.modifiers.shift || event.modifiers.control);
  if (!modified) {
    // 11. The execute mode.
    const int count = event.keyboard ? 1 : event.click_count;
    switch (row_click_action(clip_list_execute_mode(view.clip_config), count)) {
      case RowClickAction::Paste:
        run_selected_item_command(view, "paste", std::nullopt, cx);
        break;
      case RowClickAction::Copy:
        run_selected_item_command(view, "copy", std::nullopt, cx);
        break;
      case RowClickAction::None:
        break;
    }
  }
  cx.notify();
}

void focus_history_list(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx) {
  if (list_input_blocked(view, cx.app()) && !view.fifo_preview_open) return;
  view.fifo_preview_open = false;
  window.focus_at_end_of_event(view.focus_handle);
  cx.notify();
}

void run_toolbar_command(ClipboardPreview& view, std::string_view command, Window& window,
                         Context<ClipboardPreview>& cx) {
  if (command == "collapse") {
    toggle_clipboard_window_flag(view, "setCollapsed", "isCollapsed", cx);
  } else if (command == "pin") {
    cancel_hover(view);
    toggle_clipboard_window_flag(view, "setPinned", "isPinned", cx);
  } else if (command == "pause") {
    toggle_clipboard_window_flag(view, "setMonitorPaused", "isMonitorPaused", cx);
  } else if (command == "filter") {
    view.more_categories_open = false;
    view.filter_panel_open = !view.filter_panel_open;
    if (!view.filter_panel_open) {
      view.focus_handle.focus(window);
      view_chrome_command(view, cx);
    }
    cx.notify();
  }
}

namespace {

struct PinToolsJob {
  std::shared_ptr<HistoryHost> host;
  Result<json::Value> operator()() const { return host->history_request("clip.pinOverlay.status.get", json::Value()); }
};

bool flag_of(const Result<json::Value>& answer, std::string_view key) {
  return answer && answer->is_object() && host_fact(*answer, key);
}

void store_pin_tools(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async,
                     const Result<json::Value>& answer) {
  async.update(self, [&](ClipboardPreview& view, Context<ClipboardPreview>&) {
    view.snipaste_available = flag_of(answer, "snipasteAvailable");
    view.pixpin_available = flag_of(answer, "pixPinAvailable");
  });
}

Task<void> pin_tools_task(WeakEntity<ClipboardPreview> self, AsyncApp async, PinToolsJob job) {
  Task<Result<json::Value>> work = async.background_spawn(job);
  Result<json::Value> answer = co_await work;
  store_pin_tools(self, async, answer);
}

}  // namespace

void probe_pin_tools(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  const auto* host = std::get_if<std::shared_ptr<HistoryHost>>(&view.source);
  if (host == nullptr || !*host) return;
  view.pin_tools_task = cx.spawn([job = PinToolsJob{*host}](WeakEntity<ClipboardPreview> self, AsyncApp async) {
    return pin_tools_task(std::move(self), async, job);
  });
}

}  // namespace vantrell::ui
