#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base/clock.h"
#include "core/json/json_value.h"

// A history clear that waits a few seconds before it is committed, so that
// it can still be cancelled; while it waits its records are hidden.
namespace vantrell {

struct PendingClear {
  std::string clear_id;
  std::vector<std::string> ids;  // the records being cleared
  std::string mode;              // "all" or "nonTop"
  SteadyTime deadline{};
  std::int64_t expires_at_unix_ms = 0;
  std::int32_t delay_ms = 0;
};

// The ids hidden from every reader while a clear is pending. Shared by the
// host state and its readers; its own lock is taken after the host lock.
class HiddenClearIds {
 public:
  bool contains(std::string_view id) const;
  std::unordered_set<std::string> snapshot() const;
  // Replaces the whole content under the lock.
  void replace(std::unordered_set<std::string> ids);

 private:
  mutable std::mutex mutex_;
  std::unordered_set<std::string> ids_;
};

// {"clearId", "mode", "itemCount", "delayMs", "expiresAtUnixMs"} in this order.
json::Value pending_clear_to_value(const PendingClear& clear);

// Makes the hidden set hold exactly the ids of the pending clear (none when
// no clear is pending). The new set is built before the set's lock is taken.
void publish_pending_clear_ids(const std::optional<PendingClear>& pending, HiddenClearIds& hidden);

// {"ts": now as Unix milliseconds}: the whole "clipChanged" payload after a
// clear starts, is cancelled or is committed.
json::Value clip_changed_ts_payload(const Clock& clock);

}  // namespace vantrell
