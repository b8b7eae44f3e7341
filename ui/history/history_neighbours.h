#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "ui/framework/geometry.h"
#include "ui/framework/input_event.h"

// What the history window's keys and clicks ask of the windows and panes
// built beside it (paste-queue preview, history actions overlay, list
// settings panel, docked editor, LAN side pane, row hover previews). A
// neighbour that is not there leaves its entry empty and counts as absent.
namespace vantrell::ui {

// One entry of a history menu: a separator, or a command with its label in
// the UI language.
struct HistoryMenuEntry {
  bool separator = false;
  std::string label;
  std::string command;
  bool dangerous = false;
  bool checked = false;
  friend bool operator==(const HistoryMenuEntry&, const HistoryMenuEntry&) = default;
};

struct HistoryNeighbours {
  // Paste-queue preview: offered a key while it is open; true when it took it.
  std::function<bool(const KeyDownEvent&)> fifo_key_down;
  // History actions overlay: whether it shows a page, and closing that page.
  std::function<bool()> history_actions_page_open;
  std::function<void()> escape_history_actions;
  // List settings panel: its form is idle, error-free and holds nothing
  // pending, so Escape may close it; and the closing itself.
  std::function<bool()> list_settings_can_close;
  std::function<void()> close_list_settings;
  // Docked editor: an item is open and the panel is alive and not busy;
  // handing it the newly focused item.
  std::function<bool()> editor_following;
  std::function<void(const std::string&)> follow_selection_in_editor;
  // LAN side pane: in its pick (send) state; still alive; its send target
  // (an error is the notice to show); sending items to that target.
  std::function<bool()> lan_pick_active;
  std::function<bool()> lan_pane_alive;
  std::function<Result<std::string>()> lan_send_target;
  std::function<void(const std::string& target, std::vector<std::string> ids)> send_items_to_lan_peer;
  // The window's chrome state sent to the host (or, in the design preview,
  // applied to the native window); an error text on failure.
  std::function<std::optional<std::string>()> send_chrome;
  // Tabs: opening a view route ("/favorites" switches to the favourites tab).
  std::function<void(const std::string& route)> open_view_route;
  // The history menu for items `ids` (none: the list background).
  std::function<void(std::vector<std::string> ids, std::vector<HistoryMenuEntry> entries)> open_history_context_menu;
  // Drags of a row: offered to the program's other windows first (true when
  // one took the move); a row dragged out of the window becomes a native
  // drag (an error is the text to show).
  std::function<bool(const std::string& id, Point position)> route_content_drag_move;
  std::function<Status(const std::string& id)> start_native_item_drag;
  // Row hover previews: cancel the view's hover owner and every row binding.
  std::function<void()> cancel_view_hover;
};

}  // namespace vantrell::ui
