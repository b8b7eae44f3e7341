#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/capture/capture_settings.h"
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

// {"clearId", "mode", "itemCount", "delayMs", "expiresAtUnixMs"} in this order.
json::Value pending_clear_to_value(const PendingClear& clear);

// Makes the hidden set (shared with the capture, which skips those records
// as earlier copies) hold exactly the ids of the pending clear, none when no
// clear is pending. The new set is built before the set's lock is taken.
void publish_pending_clear_ids(const std::optional<PendingClear>& pending, SharedIdSet& hidden);


}  // namespace vantrell
