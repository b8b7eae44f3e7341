#pragma once

#include <string>
#include <unordered_set>

#include "core/records/clip_record.h"

// A name for one version of a history item: the same item gives a new key
// when its content, image path, update time or storage revision changes, so
// a set of keys taken earlier tells whether an item is still as it was.
namespace vantrell {

using ItemVersionKeys = std::unordered_set<std::string>;

// The compact JSON array of the id, the storage revision (or null), the
// update time, the lower-case content hash and the image path (or null).
std::string item_version_key(const ClipRecord& record);
// Whether the record's key is in `keys` (false for an empty set).
bool item_version_key_known(const ItemVersionKeys& keys, const ClipRecord& record);

}  // namespace vantrell
