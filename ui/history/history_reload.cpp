#include "ui/history/history_reload.h"

#include <algorithm>
#include <unordered_set>

#include "ui/history/history_page.h"
#include "ui/content/list_position_reconcile.h"
#include "ui/history/history_row_keys.h"
#include "ui/toolkit/list_reconcile.h"

namespace vantrell::ui {

namespace {

constexpr float kTopSlack = 4.0f;

std::optional<std::size_t> index_of(const std::vector<std::string>& ids, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return std::nullopt;
  return static_cast<std::size_t>(it - ids.begin());
}

// Steps 8 to 10: the range anchor, the current row and the multi-selection.
void reconcile_view_selection(ClipboardPreview& view, const std::vector<std::string>& old_ids,
                              const std::vector<std::string>& new_ids, bool repeat) {
  if (repeat && view.selection_anchor && *view.selection_anchor < old_ids.size() && !new_ids.empty()) {
    view.selection_anchor = index_of(new_ids, old_ids[*view.selection_anchor]);
  } else {
    view.selection_anchor.reset();
  }

  if (repeat) {
    const auto at = reconcile_selection(old_ids, new_ids, view.selected_id);
    view.selected_id = at ? new_ids[static_cast<std::size_t>(*at)] : std::string();
  } else if (new_ids.empty()) {
    view.selected_id.clear();
  } else if (!index_of(new_ids, view.selected_id)) {
    view.selected_id = new_ids.front();
  }

  const std::unordered_set<std::string_view> present(new_ids.begin(), new_ids.end());
  std::erase_if(view.selected_ids, [&](const std::string& id) { return !present.contains(id); });
  if (view.selected_ids.empty()) {
    if (!view.selected_id.empty()) view.selected_ids.push_back(view.selected_id);
    view.selection_anchor.reset();
  } else if (std::find(view.selected_ids.begin(), view.selected_ids.end(), view.selected_id) ==
             view.selected_ids.end()) {
    view.selected_id = view.selected_ids.front();
  }
}

}  // namespace

bool list_away_from_top(const ListState& list) {
  const ListOffset top = list.logical_scroll_top();
  return top.item_ix != 0 || top.offset_in_item > kTopSlack;
}

void update_return_top_flag(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  const bool away = list_away_from_top(view.list_state);
  if (away == view.return_top_visible) return;
  view.return_top_visible = away;
  if (!away) {
    view.back_to_top_hovered = false;
    view.back_to_top_motion.clear();
  }
  cx.notify();
}

void apply_history_reload(ClipboardPreview& view, HistoryReloadInputs inputs, Context<ClipboardPreview>& cx) {
  if (view.query_generation != inputs.generation) return;
  view.loading = false;
  view.last_query_ms =
      std::chrono::duration<double, std::milli>(cx.app().clock().steady_now() - inputs.started_at).count();
  if (!inputs.result) {
    view.status_text = inputs.result.error().message;
    cx.notify();
    return;
  }
  ListResponse answer = std::move(*inputs.result);
  if (view.status_text == inputs.error_copy) view.status_text.reset();
  view.applied_generation = inputs.generation;
  forget_recently_removed(view, answer.items);

  const std::vector<std::string> old_ids = row_ids(view.rows());
  const std::vector<std::string> new_ids = row_ids(answer.items);
  ScrollAnchor anchor;
  if (inputs.repeat) {
    const ListOffset top = view.list_state.logical_scroll_top();
    anchor = reconcile_scroll_anchor(old_ids, new_ids, top.item_ix, top.offset_in_item);
  }
  reconcile_view_selection(view, old_ids, new_ids, inputs.repeat);
  reset_interaction(*view.scrollbar_state);

  if (!inputs.repeat) {
    view.list_state.reset(new_ids.size());
    view.owner_number = next_history_epoch();
  } else {
    const std::vector<std::string> old_keys = history_row_keys(view.rows());
    const std::vector<std::string> new_keys = history_row_keys(answer.items);
    reconcile_list(view.list_state, old_keys, new_keys);
    const std::size_t count = view.list_state.item_count();
    view.list_state.scroll_to(anchor.index < count ? ListOffset{static_cast<std::size_t>(anchor.index), anchor.offset}
                                                   : ListOffset{count, 0});
  }
  invalidate_geometry(*view.scrollbar_state);

  view.page = std::move(answer);
  view.last_query_key = std::move(inputs.query_key);
  ++view.rows_generation;
  update_return_top_flag(view, cx);
  cx.notify();
}

}  // namespace vantrell::ui
