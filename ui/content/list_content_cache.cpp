#include "ui/content/list_content_cache.h"

#include <algorithm>
#include <chrono>

namespace vantrell::ui {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uint64_t kRetiredImageBytes = 88;
constexpr std::size_t kMaxRetiredImages = 2048;

Nanos retry_delay(std::uint64_t attempts) {
  switch (attempts) {
    case 0:
      return milliseconds(300);
    case 1:
      return milliseconds(1000);
    default:
      return milliseconds(3000);
  }
}

}  // namespace

Blake3Digest content_key_digest(std::string_view key) {
  return blake3(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
}

Blake3Digest content_identity_digest(const ContentIdentity& identity) {
  Blake3Hasher hasher;
  hasher.update(identity.key);
  hasher.update("|");
  hasher.update(content_key_text(identity.content_key));
  hasher.update("|");
  hasher.update(row_content_style_name(identity.style));
  hasher.update("|");
  hasher.update(identity.variant);
  return hasher.finalize();
}

std::uint64_t content_identity_key_bytes(const ContentIdentity& identity) {
  std::uint64_t bytes = saturating_add(472, identity.key.size());
  bytes = saturating_add(bytes, identity.variant.size());
  return saturating_add(bytes, content_key_heap_bytes(identity.content_key));
}

ListContentCache::ListContentCache(std::shared_ptr<ContentResourceBudget> budget, Clock& clock,
                                   ImageHolderRegistry& registry)
    : budget_(std::move(budget)), clock_(clock), registry_(registry) {}

ListContentCache::~ListContentCache() { release_cache_resources(*this); }

bool ListContentCache::prune() {
  bool removed = false;
  std::deque<ListContentEntry> kept;
  while (!entries_.empty()) {
    ListContentEntry entry = std::move(entries_.front());
    entries_.pop_front();
    if (entry.live()) {
      kept.push_back(std::move(entry));
      continue;
    }
    remember_size(entry.identity, entry.byte_size);
    drop_cache_entry(std::move(entry));
    removed = true;
  }
  entries_ = std::move(kept);
  return removed;
}

void ListContentCache::cancel_all_pending() {
  for (auto& [id, request] : pending_) request.cancelled = true;
}

void ListContentCache::drop_all_entries() {
  while (!entries_.empty()) {
    ListContentEntry entry = std::move(entries_.front());
    entries_.pop_front();
    drop_cache_entry(std::move(entry));
  }
}

void ListContentCache::set_generation(std::uint64_t generation) {
  prune();
  if (generation == generation_) return;
  generation_ = generation;
  size_memory_.clear();
  drop_all_entries();
  cancel_all_pending();
}

void ListContentCache::retain_entries(std::uint64_t generation,
                                      const std::function<bool(const ListContentEntry&)>& keep) {
  prune();
  bool changed = generation != generation_;
  generation_ = generation;
  size_memory_.clear();
  auto now = clock_.steady_now();
  std::deque<ListContentEntry> old = std::move(entries_);
  entries_.clear();
  for (auto& entry : old) {
    if (keep(entry)) {
      if (changed && entry.state.kind != EntryState::Kind::Ready) {
        entry.attempts = 0;
        entry.state = {EntryState::Kind::RetryAt, now + milliseconds(300)};
      }
      entries_.push_back(std::move(entry));
    } else {
      drop_cache_entry(std::move(entry));
    }
  }
  cancel_all_pending();
}

void ListContentCache::set_visible_keys(std::span<const std::string> keys) {
  auto now = clock_.steady_now();
  KeyDigestSet set;
  for (std::size_t i = 0; i < keys.size() && i < kContentCacheMaxEntries; ++i) set.insert(content_key_digest(keys[i]));
  if (!set.empty()) {
    idle_since_.reset();
    idle_stage_ = 0;
    if (last_visible_ != set) last_visible_ = set;
  }
  if (visible_ && *visible_ == set) return;
  size_memory_.clear();
  for (auto& entry : entries_) {
    auto digest = content_key_digest(entry.identity.key);
    if (set.contains(digest) && visible_ && !visible_->contains(digest) &&
        entry.state.kind != EntryState::Kind::Ready) {
      entry.attempts = 0;
      entry.state = {EntryState::Kind::RetryAt, now + milliseconds(300)};
    }
  }
  if (!set.empty()) {
    std::stable_partition(entries_.begin(), entries_.end(), [&](const ListContentEntry& entry) {
      return !set.contains(content_key_digest(entry.identity.key));
    });
  }
  visible_ = std::move(set);
}

void ListContentCache::clear_visible_keys() { set_visible_keys({}); }

bool ListContentCache::trim_when_idle() {
  auto now = clock_.steady_now();
  if (!idle_since_) idle_since_ = now;
  auto idle = std::chrono::duration_cast<seconds>(now - *idle_since_).count();
  if (idle < 30) return false;
  std::size_t before = entries_.size();
  if (idle < 180) {
    if (idle_stage_ != 0) return false;
    idle_stage_ = 1;
    KeyDigestSet keep = last_visible_;
    retain_entries(generation_, [&](const ListContentEntry& entry) {
      return keep.contains(content_key_digest(entry.identity.key));
    });
    return entries_.size() != before;
  }
  if (idle_stage_ >= 2) return false;
  idle_stage_ = 2;
  retain_entries(generation_, [](const ListContentEntry&) { return false; });
  return entries_.size() != before;
}

void ListContentCache::remember_size(const ContentIdentity& identity, std::uint64_t bytes) {
  auto digest = content_key_digest(identity.key);
  if (!visible_ || !visible_->contains(digest)) return;
  size_memory_[digest] = RememberedSize{content_identity_digest(identity), bytes};
}

void ListContentCache::drop_cache_entry(ListContentEntry entry) {
  committed_bytes_ = saturating_sub(committed_bytes_, entry.byte_size);
  std::uint64_t content_bytes = saturating_sub(entry.byte_size, content_identity_key_bytes(entry.identity));
  bool inserted = false;
  if (entry.element) {
    for (auto& image : content_element_images(*entry.element)) {
      if (!image || retired_images_.contains(image->id)) continue;
      retired_images_.emplace(image->id, std::move(image));
      retired_bytes_ = saturating_add(retired_bytes_, kRetiredImageBytes);
      inserted = true;
    }
  }
  if (inserted) retired_bytes_ = saturating_add(retired_bytes_, content_bytes);
  if (entry.reservation) released_reservations_.push_back(std::move(entry.reservation));
}

std::optional<ContentRequest> ListContentCache::begin_content_request(std::uint64_t generation,
                                                                      ContentIdentity identity) {
  auto now = clock_.steady_now();
  prune();
  if (generation != generation_) return std::nullopt;
  auto key_digest = content_key_digest(identity.key);
  if (visible_ && !visible_->contains(key_digest)) return std::nullopt;

  auto identity_digest = content_identity_digest(identity);
  std::uint64_t expected = 0;
  if (auto it = size_memory_.find(key_digest); it != size_memory_.end() && it->second.content_digest == identity_digest) {
    std::uint64_t remembered = it->second.bytes;
    std::uint64_t pending_expected = 0;
    for (const auto& [id, request] : pending_) {
      if (!request.cancelled) pending_expected = saturating_add(pending_expected, request.expected_bytes);
    }
    auto snapshot = content_budget_snapshot(*budget_);
    if (entries_.size() > kContentCacheMaxEntries - 1) return std::nullopt;
    if (saturating_add(saturating_add(committed_bytes_, pending_expected), remembered) > kContentCacheMaxBytes) {
      return std::nullopt;
    }
    if (saturating_add(saturating_add(snapshot.used, pending_expected), remembered) > snapshot.limit) {
      return std::nullopt;
    }
    expected = remembered;
  }

  // Renderings of another content for this key are outdated.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->identity.key == identity.key && !(it->identity == identity)) {
      ListContentEntry entry = std::move(*it);
      it = entries_.erase(it);
      drop_cache_entry(std::move(entry));
    } else {
      ++it;
    }
  }
  for (auto& [id, request] : pending_) {
    if (request.identity.key == identity.key && (request.generation != generation || !(request.identity == identity))) {
      request.cancelled = true;
    }
  }

  std::uint64_t attempts = 0;
  std::optional<std::size_t> due;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& entry = entries_[i];
    if (!entry.live() || !(entry.identity == identity)) continue;
    if (entry.state.kind != EntryState::Kind::RetryAt) return std::nullopt;
    if (now < entry.state.retry_at) return std::nullopt;
    attempts = entry.attempts + 1;
    due = i;
    break;
  }

  for (const auto& [id, request] : pending_) {
    if (!request.cancelled && request.generation == generation && request.identity == identity) return std::nullopt;
  }
  if (pending_.size() >= kContentCacheMaxPending) return std::nullopt;
  if (retired_images_.size() >= kMaxRetiredImages) return std::nullopt;
  if (retired_bytes_ >= kContentCacheMaxBytes) return std::nullopt;
  if (content_budget_snapshot(*budget_).flagged > 0) return std::nullopt;
  auto empty_bytes = content_element_bytes(*empty_content_element());
  if (saturating_add(empty_bytes, content_identity_key_bytes(identity)) > kContentCacheMaxBytes) return std::nullopt;
  if (next_request_id_ == UINT64_MAX) return std::nullopt;
  std::uint64_t id = next_request_id_ + 1;

  if (due) {
    ListContentEntry entry = std::move(entries_[*due]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*due));
    drop_cache_entry(std::move(entry));
  }
  size_memory_.erase(key_digest);
  next_request_id_ = id;
  pending_.emplace(id, PendingContentRequest{identity, generation, attempts, expected, false});
  return ContentRequest{std::move(identity), generation, id};
}

bool ListContentCache::complete_content_request(ContentRequest request, std::unique_ptr<ContentElement> element,
                                                bool store, bool failed, SteadyTime finished_at) {
  prune();
  auto found = pending_.find(request.id);
  if (found == pending_.end()) return false;
  PendingContentRequest pending = std::move(found->second);
  pending_.erase(found);
  if (!store || pending.cancelled || pending.generation != generation_ || pending.generation != request.generation ||
      !(pending.identity == request.identity)) {
    return false;
  }
  if (visible_ && !visible_->contains(content_key_digest(request.identity.key))) return false;
  if (!element) element = empty_content_element();

  std::uint64_t key_bytes = content_identity_key_bytes(request.identity);
  std::uint64_t allowance = saturating_sub(kContentCacheMaxBytes, key_bytes);
  if (content_element_bytes(*element) > allowance) {
    fit_content_to_budget(*element, allowance);
    if (content_element_bytes(*element) > allowance) element = empty_content_element();
  }
  auto holder = hold_images(content_element_images(*element), registry_);
  std::uint64_t content_bytes = saturating_add(content_element_bytes(*element), image_holder_size(holder));
  if (content_bytes > allowance) {
    fit_content_to_budget(*element, saturating_sub(allowance, image_holder_size(holder)));
    auto trimmed = hold_images(content_element_images(*element), registry_);
    holder = std::move(trimmed);
    content_bytes = saturating_add(content_element_bytes(*element), image_holder_size(holder));
    if (content_bytes > allowance) {
      element = empty_content_element();
      holder.reset();
      content_bytes = content_element_bytes(*element);
    }
  }
  std::uint64_t bytes = saturating_add(key_bytes, content_bytes);
  if (bytes > kContentCacheMaxBytes) return false;

  while (!entries_.empty() &&
         (entries_.size() >= kContentCacheMaxEntries || saturating_add(committed_bytes_, bytes) > kContentCacheMaxBytes)) {
    ListContentEntry evicted = std::move(entries_.front());
    entries_.pop_front();
    remember_size(evicted.identity, evicted.byte_size);
    drop_cache_entry(std::move(evicted));
  }

  auto reservation = reserve_content_bytes(budget_, bytes);
  if (!reservation) {
    remember_size(request.identity, bytes);
    prune();
    return false;
  }
  committed_bytes_ = saturating_add(committed_bytes_, bytes);
  ListContentEntry entry;
  entry.identity = std::move(request.identity);
  entry.attempts = failed ? pending.attempts : 0;
  if (!failed) {
    entry.state = {EntryState::Kind::Ready, {}};
  } else if (pending.attempts >= 3) {
    entry.state = {EntryState::Kind::GaveUp, {}};
  } else {
    entry.state = {EntryState::Kind::RetryAt, finished_at + retry_delay(pending.attempts)};
  }
  entry.reservation = std::move(*reservation);
  entry.element = std::shared_ptr<ContentElement>(std::move(element));
  entry.byte_size = bytes;
  entry.holder = std::move(holder);
  entries_.push_back(std::move(entry));
  return true;
}

const ContentElement* ListContentCache::peek(std::uint64_t generation, const ContentIdentity& identity) const {
  if (generation != generation_) return nullptr;
  for (const auto& entry : entries_) {
    if (entry.live() && entry.identity == identity) return entry.element.get();
  }
  return nullptr;
}

ContentStatus ListContentCache::content_status(std::uint64_t generation, const ContentIdentity& identity) const {
  if (generation != generation_) return ContentStatus::Absent;
  for (const auto& [id, request] : pending_) {
    if (!request.cancelled && request.generation == generation && request.identity == identity) {
      return ContentStatus::Loading;
    }
  }
  if (auto it = size_memory_.find(content_key_digest(identity.key));
      it != size_memory_.end() && it->second.content_digest == content_identity_digest(identity)) {
    return ContentStatus::Deferred;
  }
  for (const auto& entry : entries_) {
    if (!(entry.identity == identity)) continue;
    if (!entry.live()) return ContentStatus::Deferred;
    switch (entry.state.kind) {
      case EntryState::Kind::Ready:
        return entry.element && !content_element_is_empty(*entry.element) ? ContentStatus::Ready
                                                                           : ContentStatus::ReadyEmpty;
      case EntryState::Kind::GaveUp:
        return ContentStatus::GaveUp;
      case EntryState::Kind::RetryAt:
        return ContentStatus::RetryPending;
    }
  }
  return ContentStatus::Absent;
}

std::vector<std::uint64_t> prefetch_order(std::span<const std::uint64_t> visible, std::uint64_t total) {
  std::vector<std::uint64_t> out;
  if (visible.empty()) return out;
  std::uint64_t h = std::clamp<std::uint64_t>(visible.size(), 8, 16);
  out.assign(visible.begin(), visible.end());
  auto [lo, hi] = std::minmax_element(visible.begin(), visible.end());
  for (std::uint64_t i = 1; i <= h && *hi + i < total && *hi < UINT64_MAX - i; ++i) out.push_back(*hi + i);
  for (std::uint64_t i = 1; i <= h && i <= *lo; ++i) out.push_back(*lo - i);
  return out;
}

}  // namespace vantrell::ui
