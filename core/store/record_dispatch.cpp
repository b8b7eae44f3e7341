#include "core/store/record_dispatch.h"

#include "core/store/favorites_store.h"
#include "core/store/history_changes.h"
#include "core/store/store_writer.h"

namespace vantrell {

Status update_history_record(HistoryStore& store, const ClipRecord& record, const TextPatch& title) {
  (void)title;
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return update_clip_record(store, record);
}

Status update_favorite_record(HistoryStore& store, const FavorRecord& favorite, const TextPatch& name) {
  (void)name;
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return update_favor_item(store, favorite);
}

Status delete_favor_items(HistoryStore& store, std::span<const std::string> ids) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  for (const std::string& id : ids) {
    auto deleted = execute_in_writer_scope(store, "DELETE FROM favor_item WHERE id=?1", std::string_view(id));
    if (!deleted) return fail(deleted.error());
  }
  return {};
}

Status check_favorite_graph(HistoryStore& store) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return {};
}

Result<ClipRecord> localize_record_content(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return record;
}

Result<FavorRecord> localize_favor_content(HistoryStore& store, const FavorRecord& favorite) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return favorite;
}

Result<ClipRecord> prepare_record_for_output(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return record;
}

Result<FavorRecord> prepare_favor_for_output(HistoryStore& store, const FavorRecord& favorite) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return favorite;
}

}  // namespace vantrell
