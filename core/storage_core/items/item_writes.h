#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/storage_core/items/item_row.h"
#include "core/storage_core/items/newer_layout_handle.h"

// Writes of the table `items`. Every change of a row gives it a new revision,
// and every update names the revision it read: an edit made on a row that is
// no longer current is refused instead of overwriting a newer state. The
// three item commands run in the core writer scope; the row operations run
// inside a scope their caller holds.
namespace vantrell {

// The text the caller is refused with when its record is not the current
// row.
inline constexpr std::string_view kStaleRevisionMessage =
    "WRITE_CONFLICT: missing or stale core revision; refresh before saving.";
inline constexpr std::string_view kRevisionMovedMessage = "WRITE_CONFLICT: core revision changed during the command.";

// A replacement of the row's title: absent keeps the record's (or the
// favourite's name), a present empty optional clears it, a text sets it.
using TitlePatch = std::optional<std::optional<std::string>>;

// Inserts a row made by new_item_row after proving that it reads back.
Result<void> insert_item_row(const NewerLayoutHandle& handle, SqlConnection& connection, const ItemRow& row);

// Writes the columns in which `new_row` differs from `current` (with a new
// revision and the new updated_at) while the stored row still has
// `current`'s revision. False when nothing differs (nothing runs).
Result<bool> update_item_row(SqlConnection& connection, const ItemRow& current, const ItemRow& new_row);

// The history item edited into `requested` (which must carry the revision it
// was read with).
Result<void> update_history_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                     const ClipRecord& requested, const TitlePatch& title = std::nullopt);
// The favourite edited into `requested`. Outside a transaction the favourite
// graph is checked before the command ends; inside one the caller checks it
// after all its changes.
Result<void> update_favorite_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                      const FavorRecord& requested, const TitlePatch& name = std::nullopt);

// Deletes the rows of the scope with these ids, in one command; the number
// deleted. Children lists and owned rows are left as they are.
Result<std::uint64_t> delete_item_rows(const NewerLayoutHandle& handle, SqlConnection& connection,
                                           std::string_view scope, std::span<const std::string> ids);

}  // namespace vantrell
