#pragma once

#include "core/base/error.h"
#include "core/storage_core/items/newer_layout_handle.h"

// The newer storage layout's item rows. No ordinary opening activates them:
// `open_history_store` refuses a file in that layout, so every store
// operation runs with an empty handle and takes its relational path. Only an
// isolated opening fills `HistoryStore::newer_layout` (with a handle that
// shares the store's writer-scope byte); each operation tests the handle
// first and then works on the item rows (core/storage_core/items).
namespace vantrell {

// The answer of an operation that has no item-row path.
Error newer_layout_unavailable();

}  // namespace vantrell
