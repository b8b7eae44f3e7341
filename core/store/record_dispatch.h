#pragma once

#include <span>
#include <string>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"

// Record operations whose newer-layout path differs from the relational one
// by more than its SQL: typed updates with a separate title patch, favourite
// deletion, the favourites graph check, and the preparation of a record's
// content for output.
namespace vantrell {

// A change to one optional text: keep it, clear it, or set it.
struct TextPatch {
  enum class Op { Keep, Clear, Set };
  Op op = Op::Keep;
  std::string text;
};

// Relational tables: the row update; the patch is carried by the record
// itself and is dropped here.
Status update_history_record(HistoryStore& store, const ClipRecord& record, const TextPatch& title);
Status update_favorite_record(HistoryStore& store, const FavorRecord& favorite, const TextPatch& name);
// Deletes the rows one by one (no subtree, no children lists, no
// transaction of its own); the first failure stops.
Status delete_favor_items(HistoryStore& store, std::span<const std::string> ids);
// Nothing to check on the relational tables.
Status check_favorite_graph(HistoryStore& store);

// Relational tables: copies; record content needs no localisation there.
Result<ClipRecord> localize_record_content(HistoryStore& store, const ClipRecord& record);
Result<FavorRecord> localize_favor_content(HistoryStore& store, const FavorRecord& favorite);
Result<ClipRecord> prepare_record_for_output(HistoryStore& store, const ClipRecord& record);
Result<FavorRecord> prepare_favor_for_output(HistoryStore& store, const FavorRecord& favorite);

}  // namespace vantrell
