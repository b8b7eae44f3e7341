#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/store/history_store.h"

// How often and when each history record and favourite was used.
namespace vantrell {

inline constexpr std::string_view kClipUsagePrefix = "clip_item_";
inline constexpr std::string_view kFavorUsagePrefix = "favor_item_";
inline constexpr std::string_view kUsageLimitMessage = "Usage counter limit reached; update rolled back.";

inline std::string clip_usage_key(std::string_view id) { return std::string(kClipUsagePrefix) + std::string(id); }
inline std::string favor_usage_key(std::string_view id) { return std::string(kFavorUsagePrefix) + std::string(id); }

// The last use (absent when never used) and the use count.
struct UsageValue {
  std::optional<UtcDateTime> last_use;
  std::int32_t count = 0;
  friend bool operator==(const UsageValue&, const UsageValue&) = default;
};

// A key without a row, and a row whose time and count are both 0, read as
// (absent, 0).
Result<UsageValue> read_usage(HistoryStore& store, std::string_view key);
// Counts one use now: the new value. A counter at 2147483647 is refused and
// left as it was.
Result<UsageValue> record_usage(HistoryStore& store, std::string_view key);

}  // namespace vantrell
