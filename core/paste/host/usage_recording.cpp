#include "core/paste/host/usage_recording.h"

#include <string>

#include "core/store/usage_store.h"

namespace vantrell {

namespace {

void record_use(const Host& host, std::string_view prefix, std::string_view id) {
  const SharedHistoryStore store = store_handle(*host.shared);
  const auto locked = store.lock();
  std::string key(prefix);
  key += id;
  (void)record_usage(*locked, key);
}

}  // namespace

void record_clip_usage(const Host& host, std::string_view item_id) { record_use(host, "clip_item_", item_id); }

void record_favor_usage(const Host& host, std::string_view favor_id) { record_use(host, "favor_item_", favor_id); }

}  // namespace vantrell
