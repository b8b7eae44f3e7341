#include "ui/history/history_navigation.h"

#include <algorithm>

#include "ui/history/history_page.h"
#include "ui/history/history_reload.h"
#include "ui/history/history_row_keys.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {

std::optional<std::string> step_category_tab(const std::vector<CategoryTab>& tabs, std::string_view current,
                                             bool forward) {
  if (tabs.empty()) return std::nullopt;
  const auto it = std::find_if(tabs.begin(), tabs.end(), [&](const CategoryTab& t) { return t.id == current; });
  if (it == tabs.end()) return forward ? tabs[tabs.size() > 1 ? 1 : 0].id : tabs.back().id;
  const auto at = static_cast<std::size_t>(it - tabs.begin());
  const std::size_t next = forward ? (at + 1) % tabs.size() : (at + tabs.size() - 1) % tabs.size();
  return tabs[next].id;
}

HistoryNavKey history_key_mode(std::string_view key) {
  if (key == "left") return HistoryNavKey::Left;
  if (key == "right") return HistoryNavKey::Right;
  if (key == " " || key == "space") return HistoryNavKey::Space;
  return HistoryNavKey::None;
}

void apply_history_navigation_key(ClipboardPreview& view, HistoryNavKey key, bool shift, Context<ClipboardPreview>& cx,
                                  Window* window) {
  // 1. Blocked list, or select-all while the first page is still loading.
  if (key == HistoryNavKey::None || list_input_blocked(view, cx.app())) return;
  if (key == HistoryNavKey::SelectAll && view.applied_generation != view.query_generation) return;
  // 2. The list was used: the idle return to the top starts over.
  view.last_scroll_at = cx.app().clock().steady_now();
  view.auto_scroll_done = false;
  // 3. The step.
  const std::vector<std::string> ids = row_ids(view.rows());
  HistorySelection selection;
  if (auto it = std::find(ids.begin(), ids.end(), view.selected_id); it != ids.end() && !view.selected_id.empty()) {
    selection.cursor = static_cast<std::size_t>(it - ids.begin());
  }
  selection.anchor = view.selection_anchor;
  selection.selected_ids = view.selected_ids;
  const HistoryKeyboardOutcome outcome = history_keyboard_step(ids, selection, key, shift);
  // 4. Nothing.
  if (std::holds_alternative<history_outcome::Nothing>(outcome)) return;
  if (const auto* horizontal = std::get_if<history_outcome::Horizontal>(&outcome)) {
    // 5. The category tab.
    if (auto tab = step_category_tab(view.category_tabs, view.category_key, horizontal->forward)) {
      view.category_key = std::move(*tab);
      run_history_search(view, kSearchDebounce, cx);
    }
  } else {
    // 6. The selection and the scroll.
    const auto& select = std::get<history_outcome::Select>(outcome);
    view.selected_id = select.cursor < ids.size() ? ids[select.cursor] : std::string();
    view.selected_ids = select.selected_ids;
    view.selection_anchor = select.anchor;
    const std::size_t count = view.list_state.item_count();
    if (key == HistoryNavKey::Home) {
      view.list_state.scroll_to({0, 0});
    } else if (select.scroll && select.cursor < count) {
      view.list_state.scroll_to_reveal_item(select.cursor);
      // Keyboard scrolling near the end of the loaded rows asks for more,
      // as the scroll handler does.
      on_history_list_scroll(view, ListScrollEvent{select.cursor, select.cursor + 1, count, true}, cx);
    }
  }
  // 7. Focus, the back-to-top flag, a redraw.
  if (window != nullptr) view.focus_handle.focus(*window);
  update_return_top_flag(view, cx);
  cx.notify();
}

}  // namespace vantrell::ui
