#include "core/store/record_dispatch.h"

#include "core/store/favorites_store.h"
#include "core/store/history_changes.h"
#include "core/store/newer_layout_favorites.h"
#include "core/store/newer_layout_history.h"
#include "core/store/newer_layout_output.h"
#include "core/store/store_writer.h"

namespace vantrell {

Status update_history_record(HistoryStore& store, const ClipRecord& record, const TextPatch& title) {
  if (store.newer_layout) return newer_layout::update_history_record(store, record, title);
  return update_clip_record(store, record);
}

Status update_favorite_record(HistoryStore& store, const FavorRecord& favorite, const TextPatch& name) {
  if (store.newer_layout) return newer_layout::update_favorite_record(store, favorite, name);
  return update_favor_item(store, favorite);
}

Status delete_favor_items(HistoryStore& store, std::span<const std::string> ids) {
  if (store.newer_layout) return newer_layout::delete_favor_items(store, ids);
  for (const std::string& id : ids) {
    VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM favor_item WHERE id=?1", std::string_view(id)));
  }
  return {};
}

Status check_favorite_graph(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::check_favorite_graph(store);
  return {};
}

Result<ClipRecord> localize_record_content(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return newer_layout::localize_record_content(store, record);
  return record;
}

Result<FavorRecord> localize_favor_content(HistoryStore& store, const FavorRecord& favorite) {
  if (store.newer_layout) return newer_layout::localize_favor_content(store, favorite);
  return favorite;
}

Result<ClipRecord> prepare_record_for_output(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return newer_layout::prepare_record_for_output(store, record);
  return record;
}

Result<FavorRecord> prepare_favor_for_output(HistoryStore& store, const FavorRecord& favorite) {
  if (store.newer_layout) return newer_layout::prepare_favor_for_output(store, favorite);
  return favorite;
}

}  // namespace vantrell
