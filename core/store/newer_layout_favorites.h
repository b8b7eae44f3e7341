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
#include "core/store/record_dispatch.h"

// The favourite operations of a store that holds a newer-layout handle, on
// the item rows of scope "favorite". There the parent of a new favourite
// must exist and be a folder, and the favourite graph is checked after
// every change of the tree. Callers check `store.newer_layout` first.
namespace vantrell::newer_layout {

Result<FavorRecord> get_favor_item(HistoryStore& store, std::string_view id);
Result<std::vector<FavorRecord>> list_favor_items(HistoryStore& store);
// Inserts the favourite and lists it in its parent's children; in its own
// transaction (with the graph check) unless the caller has one open.
Status insert_favor_item(HistoryStore& store, const FavorRecord& favorite, std::int32_t position);
Status update_favorite_record(HistoryStore& store, const FavorRecord& favorite, const TextPatch& name);
Result<std::vector<std::string>> delete_favor_subtree(HistoryStore& store, std::span<const std::string> ids);
Status delete_favor_items(HistoryStore& store, std::span<const std::string> ids);
Status check_favorite_graph(HistoryStore& store);

// Saving a copy as a favourite: the source ("clip_item" or "favor_item")
// must still have the revision the caller read.
Status check_source_revision(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                             const std::optional<std::string>& source_revision);
// After the copy was inserted: it takes over the source's description,
// payload and extensions, keeping its own name and icon where they differ
// from the source's.
Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite);

}  // namespace vantrell::newer_layout
