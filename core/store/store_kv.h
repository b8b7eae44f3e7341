#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/store/history_store.h"

// The store's key-value table: small pieces of state that features keep under
// their own key or key prefix.
namespace vantrell {

// The value of a key; nothing for a missing key (or a NULL value).
Result<std::optional<std::string>> kv_get(HistoryStore& store, std::string_view key);
// Inserts or replaces the value of a key.
Status kv_set(HistoryStore& store, std::string_view key, std::string_view value);

// The marker that file-history maintenance keeps per history record; it goes
// with its record.
inline constexpr std::string_view kFileHistoryMissingKeyPrefix = "file-history-missing-v1:";

}  // namespace vantrell
