#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/records/clip_list_filter.h"

// The one host-wide entry that keeps the ranked ids of the last relevance
// search, so that the following pages of the same search are cut from it
// instead of filtering and ranking the whole history again. It is valid
// only while the store's stamps are unchanged: any write of this program
// (the change counter) or of another process (the data version) makes the
// next lookup miss.
namespace vantrell {

// The store's (total changes, data version) when a list was built.
struct StoreStamps {
  std::int64_t total_changes = 0;
  std::int64_t data_version = 0;
  friend bool operator==(const StoreStamps&, const StoreStamps&) = default;
};

// What a relevance search depends on besides the store.
struct ListSignatureInputs {
  std::string query;     // prepared
  std::string type_key;  // effective category key
  std::int32_t pin_filter = 0;
  std::optional<ClipProcessFilterSpec> process_filter;
  std::optional<std::int32_t> usage_filter;
  std::optional<std::int32_t> sort_type;
  std::set<std::string> hidden_ids;  // sorted by bytes
  std::string foreground_process;
};

// The compact JSON array of the eight elements in order.
std::string list_signature(const ListSignatureInputs& inputs);

struct CachedPage {
  std::vector<std::string> ids;
  std::size_t total = 0;
};

class ClipListCache {
 public:
  // A hit needs the same signature and the same stamps; the page is the ids
  // from `skip`, at most `take`, and the total the cached length.
  std::optional<CachedPage> lookup(const std::string& signature, const StoreStamps& stamps, std::size_t skip,
                                   std::size_t take) const;
  void replace(std::string signature, std::vector<std::string> ids, const StoreStamps& stamps);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> signature_;
  std::vector<std::string> ids_;
  StoreStamps stamps_;
};

}  // namespace vantrell
