#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"

// The favourites tree in favor_item. The store keeps these invariants: a
// child names its folder in parent_id and the folder lists the child's id in
// children (never twice); deleting an entry deletes its whole subtree and
// removes the deleted ids from every remaining children list; create_time is
// written once.
namespace vantrell {

// The favourite, or "not found: <id>".
Result<FavorRecord> get_favor_item(HistoryStore& store, std::string_view id);
// Every favourite, oldest first.
Result<std::vector<FavorRecord>> list_favor_items(HistoryStore& store);
// Inserts one favourite and lists it in its parent's children at `position`
// (negative appends). A parent without a row is accepted (nothing lists the
// new entry then); runs inside the caller's transaction, if any.
Status insert_favor_item(HistoryStore& store, const FavorRecord& favorite, std::int32_t position);
// Inserts the favourites in one transaction, the first at `position` and
// each further one after it (a negative position appends them all). Every
// parent must exist and be a folder ("not found: <parent id>" otherwise).
Status add_favor_items(HistoryStore& store, std::span<const FavorRecord> favorites, std::int32_t position);
// Rewrites a favourite's row (not its creation time); "not found: <id>"
// without a row.
Status update_favor_item(HistoryStore& store, const FavorRecord& favorite);
Status update_favor_items(HistoryStore& store, std::span<const FavorRecord> favorites);
// Deletes each given entry with its whole subtree (followed through
// parent_id, cycles included) in one transaction; the given ids that existed
// when their turn came, in the given order.
Result<std::vector<std::string>> delete_favor_subtree(HistoryStore& store, std::span<const std::string> ids);
// Saves a copy of a history record ("clip_item") or favourite ("favor_item")
// as the new favourite `favorite`, appended to its folder.
Status favorite_clip_record(HistoryStore& store, const FavorRecord& favorite, std::string_view source_table,
                            std::string_view source_id, const std::optional<std::string>& source_revision);

}  // namespace vantrell
