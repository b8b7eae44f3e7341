#pragma once

#include <string>

#include "ui/history/view.h"

// A history row dragged with the mouse: inside the window the drag is
// offered to the program's other windows; once the pointer leaves the
// window it becomes a native drag of the item. The list background's own
// menu sits here too, beside the other list-container listeners.
namespace vantrell::ui {

// The value an in-app drag of a row carries.
struct HistoryItemDrag {
  std::string id;
  std::string label;  // what the preview shows
};

// The view that follows the pointer while a row is dragged.
AnyView history_drag_preview(const HistoryItemDrag& drag, Point offset, Window& window, App& app);

// A move of a dragged row over the list.
void on_history_drag_move(ClipboardPreview& view, const DragMoveEvent<HistoryItemDrag>& event, Window& window,
                          Context<ClipboardPreview>& cx);

// The menu of the list background: "scroll-top", "add-text", "clear-history".
std::vector<HistoryMenuEntry> list_menu_entries(std::uint8_t language);
void open_list_menu(ClipboardPreview& view, Context<ClipboardPreview>& cx);

}  // namespace vantrell::ui
