#include "ui/history/history_removal.h"

#include <algorithm>
#include <unordered_set>

#include "ui/content/list_position_reconcile.h"
#include "ui/history/history_page.h"
#include "ui/history/history_reload.h"
#include "ui/history/history_row_keys.h"
#include "ui/toolkit/list_reconcile.h"

namespace vantrell::ui {

namespace {

// Step 1: ids not removed recently; the memory keeps the last 512.
std::set<std::string> remember_removed(ClipboardPreview& view, const std::set<std::string>& ids) {
  std::set<std::string> fresh;
  for (const std::string& id : ids) {
    if (std::find(view.recently_removed.begin(), view.recently_removed.end(), id) != view.recently_removed.end()) continue;
    view.recently_removed.push_back(id);
    fresh.insert(id);
    if (view.recently_removed.size() > kRemovedIdMemory) view.recently_removed.pop_front();
  }
  return fresh;
}

// Step 6: anchor, current row and multi-selection.
void reconcile_selection_after_removal(ClipboardPreview& view, const std::vector<std::string>& old_ids,
                                       const std::vector<std::string>& new_ids, const std::set<std::string>& removed) {
  if (view.selection_anchor && *view.selection_anchor < old_ids.size()) {
    const auto it = std::find(new_ids.begin(), new_ids.end(), old_ids[*view.selection_anchor]);
    view.selection_anchor =
        it == new_ids.end() ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(it - new_ids.begin()));
  }
  const auto at = reconcile_selection(old_ids, new_ids, view.selected_id);
  view.selected_id = at && *at < new_ids.size() ? new_ids[static_cast<std::size_t>(*at)] : std::string();
  std::erase_if(view.selected_ids, [&](const std::string& id) { return removed.contains(id); });
  if (view.selected_ids.empty()) {
    if (!view.selected_id.empty()) view.selected_ids = {view.selected_id};
    view.selection_anchor.reset();
  } else if (std::find(view.selected_ids.begin(), view.selected_ids.end(), view.selected_id) ==
             view.selected_ids.end()) {
    view.selected_id = view.selected_ids.front();
  }
}

struct DeleteJob {
  std::shared_ptr<HistoryHost> host;
  std::vector<std::string> ids;
  struct Outcome {
    std::set<std::string> deleted;
    std::optional<std::string> failure;
  };
  Outcome operator()() const {
    Outcome out;
    for (const std::string& id : ids) {
      json::Object params;
      params.push_back("id", id);
      auto answer = host->history_request("clip.items.delete", json::Value(std::move(params)));
      if (!answer) {
        out.failure = answer.error().message;
        break;
      }
      out.deleted.insert(id);
    }
    return out;
  }
};

struct DeleteTask {
  DeleteJob job;
  std::uint64_t operation = 0;
  std::optional<std::string> error_copy;
};

void finish_history_deletion(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async,
                             const DeleteJob::Outcome& outcome, const DeleteTask& task) {
  async.update(self, [&](ClipboardPreview& view, Context<ClipboardPreview>& cx) {
    for (const std::string& id : task.job.ids) view.pending_deletions.erase(id);
    if (view.exiting) return;
    remove_history_rows(view, outcome.deleted, true, cx);
    if (!view.favorites_tab_active && view.item_command_seq == task.operation && view.status_text == task.error_copy) {
      view.status_text = outcome.failure;
    }
    if (view.load_target) load_more_history_rows(view, cx);
    cx.notify();
  });
}

Task<void> history_deletion_task(WeakEntity<ClipboardPreview> self, AsyncApp async, DeleteTask task) {
  Task<DeleteJob::Outcome> work = async.background_spawn(task.job);
  DeleteJob::Outcome outcome = co_await work;
  finish_history_deletion(self, async, outcome, task);
}

}  // namespace

void reset_history_list_state(ClipboardPreview& view) {
  reset_interaction(*view.scrollbar_state);
  invalidate_geometry(*view.scrollbar_state);
  ++view.rows_generation;
}

void remove_history_rows(ClipboardPreview& view, const std::set<std::string>& ids, bool allow_local,
                         Context<ClipboardPreview>& cx) {
  // 1. Each id is removed once.
  const std::set<std::string> removed = remember_removed(view, ids);
  if (removed.empty()) return;
  // 2-3. In place only when the loaded rows certainly hold every id.
  const std::vector<std::string> old_ids = row_ids(view.rows());
  const bool idle = view.applied_generation == view.query_generation;
  const std::unordered_set<std::string> loaded(old_ids.begin(), old_ids.end());
  const bool local = allow_local && idle && view.local_removal_allowed && !view.loading && view.page.skip == 0 &&
                     std::all_of(removed.begin(), removed.end(), [&](const std::string& id) { return loaded.contains(id); });
  const std::uint64_t refill = view.load_target.value_or(old_ids.size());
  // 4. Where the list stands.
  const ListOffset top = view.list_state.logical_scroll_top();
  // 5. The rows and the paging numbers.
  std::erase_if(view.page.items, [&](const PreviewListRow& row) { return removed.contains(row.item.id); });
  const std::uint64_t r = old_ids.size() - view.rows().size();
  view.page.total = view.page.total > r ? view.page.total - r : 0;
  view.page.next_skip = view.page.next_skip > r ? view.page.next_skip - r : 0;
  view.page.has_more = view.page.next_skip < view.page.total;
  // 6. Scroll anchor and selection.
  const std::vector<std::string> new_ids = row_ids(view.rows());
  const ScrollAnchor anchor = reconcile_scroll_anchor(old_ids, new_ids, top.item_ix, top.offset_in_item);
  reconcile_selection_after_removal(view, old_ids, new_ids, removed);
  // 7-9. The list keeps the heights of the rows that stay.
  reset_interaction(*view.scrollbar_state);
  reconcile_list(view.list_state, old_ids, new_ids);
  const std::size_t count = view.list_state.item_count();
  view.list_state.scroll_to(anchor.index < count ? ListOffset{static_cast<std::size_t>(anchor.index), anchor.offset}
                                                 : ListOffset{count, 0});
  // 10. A fresh query, or the trimmed page as it is.
  if (!local) {
    run_history_search(view, Nanos::zero(), cx);
  } else {
    reset_history_list_state(view);
    view.loading = false;
    view.refreshing_in_place = false;
    const std::uint64_t target = std::min<std::uint64_t>(view.page.total, refill);
    if (view.rows().size() < target) {
      view.load_target = target;
    } else {
      view.load_target.reset();
    }
  }
  // 11. Rows changed under their listeners.
  if (idle) view.applied_generation = view.query_generation;
  ++view.rows_generation;
  invalidate_geometry(*view.scrollbar_state);
  // 12. Refill.
  if (view.load_target) load_more_history_rows(view, cx);
  // 13. The back-to-top button.
  update_return_top_flag(view, cx);
  cx.notify();
}

void delete_history_items(ClipboardPreview& view, const std::vector<std::string>& ids, Context<ClipboardPreview>& cx) {
  // 1. Nothing is deleted from the design fixture.
  const auto* host = std::get_if<std::shared_ptr<HistoryHost>>(&view.source);
  if (host == nullptr || !*host) return;
  // 2. Ids not already on their way.
  const bool none_pending = view.pending_deletions.empty();
  std::vector<std::string> kept;
  for (const std::string& id : ids) {
    if (id.empty()) continue;
    if (view.pending_deletions.insert(id).second) kept.push_back(id);
  }
  if (kept.empty()) return;
  // 3. An idle list may take the removal in place.
  if (view.applied_generation == view.query_generation) {
    if (view.loading) {
      view.local_removal_allowed = false;
    } else if (none_pending) {
      view.local_removal_allowed = true;
    }
    if (!view.loading) {
      reset_history_list_state(view);
      view.applied_generation = view.query_generation;
    }
  } else {
    view.local_removal_allowed = false;
  }
  // 4-5. The requests.
  ++view.item_command_seq;
  DeleteTask task{DeleteJob{*host, std::move(kept)}, view.item_command_seq, view.status_text};
  cx.spawn([task = std::move(task)](WeakEntity<ClipboardPreview> self, AsyncApp async) mutable {
      return history_deletion_task(std::move(self), async, std::move(task));
    }).detach();
}

}  // namespace vantrell::ui
