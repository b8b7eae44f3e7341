#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/blake3.h"
#include "core/base/clock.h"
#include "ui/content/content_element.h"
#include "ui/content/content_resource_budget.h"
#include "ui/content/list_content_key.h"
#include "ui/content/native_content_image_holders.h"

// The rendered content of one list's rows: at most 128 entries and 32 MiB,
// at most 6 renders in flight. The cache does not render; it grants render
// requests, takes their results, retries failures with back-off and throws
// away results the list no longer wants. UI thread only.
namespace vantrell::ui {

inline constexpr std::size_t kContentCacheMaxEntries = 128;
inline constexpr std::uint64_t kContentCacheMaxBytes = 33'554'432;  // 32 MiB
inline constexpr std::size_t kContentCacheMaxPending = 6;

struct Blake3DigestHash {
  std::size_t operator()(const Blake3Digest& d) const {
    std::size_t h = 0;
    for (int i = 0; i < 8; ++i) h = (h << 8) | d[i];
    return h;
  }
};
using KeyDigestSet = std::unordered_set<Blake3Digest, Blake3DigestHash>;

// Names one rendering: all four must be equal for two to be the same.
struct ContentIdentity {
  std::string key;
  ListContentKey content_key;
  RowContentStyle style = RowContentStyle::Standard;
  std::string variant;
  friend bool operator==(const ContentIdentity&, const ContentIdentity&) = default;
};

Blake3Digest content_key_digest(std::string_view key);
Blake3Digest content_identity_digest(const ContentIdentity& identity);
// 472 + key + variant + the content key's heap bytes.
std::uint64_t content_identity_key_bytes(const ContentIdentity& identity);

struct EntryState {
  enum class Kind : std::uint8_t { Ready, RetryAt, GaveUp };
  Kind kind = Kind::Ready;
  SteadyTime retry_at{};
};

struct ListContentEntry {
  ContentIdentity identity;
  std::uint64_t attempts = 0;
  EntryState state;
  ContentReservation reservation;
  std::shared_ptr<ContentElement> element;
  std::uint64_t byte_size = 0;
  std::shared_ptr<ImageHolder> holder;

  bool live() const { return !reservation || !reservation->flagged(); }
};

struct PendingContentRequest {
  ContentIdentity identity;
  std::uint64_t generation = 0;
  std::uint64_t attempts = 0;
  std::uint64_t expected_bytes = 0;
  bool cancelled = false;
};

// The ticket a renderer carries to the background and back.
struct ContentRequest {
  ContentIdentity identity;
  std::uint64_t generation = 0;
  std::uint64_t id = 0;
};

enum class ContentStatus : std::uint8_t {
  Absent = 0,
  Loading = 1,
  Ready = 2,
  ReadyEmpty = 3,
  RetryPending = 4,
  GaveUp = 5,
  Deferred = 6,
};

class ListContentCache {
 public:
  explicit ListContentCache(std::shared_ptr<ContentResourceBudget> budget = content_resource_budget(),
                            Clock& clock = system_clock(), ImageHolderRegistry& registry = image_holder_registry());
  ~ListContentCache();
  ListContentCache(const ListContentCache&) = delete;
  ListContentCache& operator=(const ListContentCache&) = delete;

  void set_generation(std::uint64_t generation);
  void retain_entries(std::uint64_t generation, const std::function<bool(const ListContentEntry&)>& keep);
  // The wanted rows' keys in prefetch order (the first 128 count).
  void set_visible_keys(std::span<const std::string> keys);
  void clear_visible_keys();
  // True when entries were dropped.
  bool trim_when_idle();
  bool prune();

  std::optional<ContentRequest> begin_content_request(std::uint64_t generation, ContentIdentity identity);
  bool complete_content_request(ContentRequest request, std::unique_ptr<ContentElement> element, bool store,
                                bool failed, SteadyTime finished_at);
  const ContentElement* peek(std::uint64_t generation, const ContentIdentity& identity) const;
  ContentStatus content_status(std::uint64_t generation, const ContentIdentity& identity) const;

  // Read access for views, the budget module and tests.
  const std::deque<ListContentEntry>& entries() const { return entries_; }
  std::uint64_t generation() const { return generation_; }
  std::uint64_t committed_bytes() const { return committed_bytes_; }
  std::uint64_t retired_bytes() const { return retired_bytes_; }
  std::size_t pending_count() const { return pending_.size(); }
  std::size_t retired_image_count() const { return retired_images_.size(); }
  const std::shared_ptr<ContentResourceBudget>& budget() const { return budget_; }
  ImageHolderRegistry& registry() const { return registry_; }
  std::uint8_t idle_stage() const { return idle_stage_; }

  // Used by the budget module.
  std::unordered_map<std::uint64_t, SharedImage>& retired_images() { return retired_images_; }
  void clear_retired_bytes() { retired_bytes_ = 0; }
  std::vector<ContentReservation> take_released_reservations() { return std::exchange(released_reservations_, {}); }
  void drop_all_entries();

 private:
  struct RememberedSize {
    Blake3Digest content_digest;
    std::uint64_t bytes = 0;
  };

  void remember_size(const ContentIdentity& identity, std::uint64_t bytes);
  void drop_cache_entry(ListContentEntry entry);
  void cancel_all_pending();

  std::deque<ListContentEntry> entries_;
  std::vector<ContentReservation> released_reservations_;
  std::optional<SteadyTime> idle_since_;
  std::shared_ptr<ContentResourceBudget> budget_;
  Clock& clock_;
  ImageHolderRegistry& registry_;
  std::unordered_map<std::uint64_t, PendingContentRequest> pending_;
  std::unordered_map<std::uint64_t, SharedImage> retired_images_;
  std::unordered_map<Blake3Digest, RememberedSize, Blake3DigestHash> size_memory_;
  KeyDigestSet last_visible_;
  std::uint64_t generation_ = 0;
  std::uint64_t next_request_id_ = 0;
  std::uint64_t committed_bytes_ = 0;
  std::uint64_t retired_bytes_ = 0;
  std::optional<KeyDigestSet> visible_;
  std::uint8_t idle_stage_ = 0;
};

// Rows on screen first, then up to h rows after them, then up to h before
// them (h = the visible count clamped to 8..16).
std::vector<std::uint64_t> prefetch_order(std::span<const std::uint64_t> visible, std::uint64_t total);

}  // namespace vantrell::ui
