#include "ui/history/history_row_drag.h"

#include <algorithm>

#include "ui/history/view_render.h"

namespace vantrell::ui {

namespace {

struct HistoryDragPreview {
  std::string label;
  AnyElement render(Window&, Context<HistoryDragPreview>&) {
    return div()
        .id("history-drag-preview")
        .max_w(240)
        .padding(6)
        .rounded(6)
        .bg(Hsla{0, 0, 1, 0.92f})
        .text_size(12)
        .child(text(label).line_clamp(2));
  }
};

}  // namespace

AnyView history_drag_preview(const HistoryItemDrag& drag, Point, Window&, App& app) {
  return any_view(app.new_entity<HistoryDragPreview>([&] { return HistoryDragPreview{drag.label}; }));
}

void on_history_drag_move(ClipboardPreview& view, const DragMoveEvent<HistoryItemDrag>& event, Window& window,
                          Context<ClipboardPreview>& cx) {
  const std::string& id = event.value.id;
  // 1. The program's other windows first.
  if (view.neighbours.route_content_drag_move && view.neighbours.route_content_drag_move(id, event.position)) return;
  // 2. The row must still be there.
  const auto& rows = view.rows();
  if (std::none_of(rows.begin(), rows.end(), [&](const PreviewListRow& r) { return r.item.id == id; })) return;
  // 3. Still inside the window.
  const Size size = window.viewport_size();
  const Point p = event.position;
  if (p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height) return;
  // 4. Out of the window: one native drag.
  if (view.native_drag_active || !view.neighbours.start_native_item_drag) return;
  if (auto started = view.neighbours.start_native_item_drag(id); started) {
    view.native_drag_active = true;
  } else {
    view.status_text = started.error().message;
  }
  cx.notify();
}

std::vector<HistoryMenuEntry> list_menu_entries(std::uint8_t language) {
  auto entry = [&](std::string_view zh, std::string_view en, std::string_view command) {
    HistoryMenuEntry e;
    e.label = std::string(tr(language, zh, en));
    e.command = std::string(command);
    return e;
  };
  return {entry("回到开头", "Scroll to top", "scroll-top"), entry("添加文本", "Add text", "add-text"),
          entry("清空", "Clear history", "clear-history")};
}

void open_list_menu(ClipboardPreview& view, Context<ClipboardPreview>&) {
  if (view.neighbours.open_history_context_menu) {
    view.neighbours.open_history_context_menu({}, list_menu_entries(view.ui_language));
  }
}

}  // namespace vantrell::ui
