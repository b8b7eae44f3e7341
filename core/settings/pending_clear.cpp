#include "core/settings/pending_clear.h"

#include <utility>

namespace vantrell {

json::Value pending_clear_to_value(const PendingClear& clear) {
  json::Object object;
  object.reserve(5);
  object.push_back("clearId", json::Value(clear.clear_id));
  object.push_back("mode", json::Value(clear.mode));
  object.push_back("itemCount", json::Value(static_cast<std::uint64_t>(clear.ids.size())));
  object.push_back("delayMs", json::Value(clear.delay_ms));
  object.push_back("expiresAtUnixMs", json::Value(clear.expires_at_unix_ms));
  return json::Value(std::move(object));
}

void publish_pending_clear_ids(const std::optional<PendingClear>& pending, SharedIdSet& hidden) {
  std::unordered_set<std::string> ids;
  if (pending) ids.insert(pending->ids.begin(), pending->ids.end());
  // The old set comes back from the swap and is freed here, outside the lock.
  std::unordered_set<std::string> old = hidden.replace(std::move(ids));
}


}  // namespace vantrell
