#pragma once

#include <string>
#include <string_view>

#include "core/storage_core/items/item_row.h"
#include "core/storage_core/items/newer_layout_handle.h"

// The identity key stored with each row (dedupe_key). An image is known by
// its perceptual hash, else by its content hash, else by its place in the
// data root, else by its folded locator; every other kind by the record's
// identity key.
namespace vantrell {

Result<std::string> item_row_identity(const NewerLayoutHandle& handle, const ItemRow& row);
// The key of an image item from its payload text.
Result<std::string> item_image_identity(const NewerLayoutHandle& handle, std::string_view payload_json);

// A path folded for comparison: "/" as "\", no verbatim prefix, no trailing
// separator, ASCII letters in lower case.
std::string identity_path_key(std::string_view text);

}  // namespace vantrell
