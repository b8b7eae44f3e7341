#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/storage_core/items/item_row.h"
#include "core/storage_core/items/newer_layout_handle.h"

// Conversions between item rows and the shared records. Nothing here writes.
namespace vantrell {

// The row that stores `record` in `scope`: the kind's payload (compact, keys
// ascending), its identity key, persisted times, a new revision; seq 0 (the
// database assigns it); pinned only in the history scope; an empty child list
// for a folder.
Result<ItemRow> new_item_row(const NewerLayoutHandle& handle, const ClipRecord& record, std::string_view scope);

// The record a row stores, carrying the row's revision. An image locator that
// does not resolve leaves the record without `imagePath`; that is no error.
Result<ClipRecord> item_row_to_clip_record(const NewerLayoutHandle& handle, const ItemRow& row);

// The favourite a row of scope "favorite" stores.
Result<FavorRecord> item_row_to_favor_record(const NewerLayoutHandle& handle, const ItemRow& row);

// Whether a record's image path is absolute by Windows rules (then its
// locator base is "absolute", else "image_root").
bool is_absolute_image_locator(std::string_view path);

// A path as text: bytes that are not valid UTF-8 become U+FFFD.
std::string path_text(std::string_view path);

// The text of a JSON reader or writer error (its message carries the line and
// column when it has a position).
std::string error_display_text(const Error& error);

}  // namespace vantrell
