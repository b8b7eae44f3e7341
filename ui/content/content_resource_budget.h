#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/content/content_element.h"

namespace vantrell::ui {

class App;
class ListContentCache;

// The memory all list content caches of the process hold together. A store
// that does not fit is refused; the budget then flags the oldest
// reservations for eviction and calls its listener once, and the caches drop
// their flagged entries themselves.
class ContentResourceBudget {
 public:
  static constexpr std::uint64_t kLimit = 67'108'864;  // 64 MiB

  struct Snapshot {
    std::uint64_t limit = 0;
    std::uint64_t used = 0;
    std::uint64_t reservations = 0;
    std::uint64_t flagged = 0;
    std::uint64_t flagged_bytes = 0;
    bool notify_pending = false;
  };

  using Listener = std::function<void()>;

  // Used by the reservation handle and the free functions below.
  struct Reserved {
    std::shared_ptr<std::atomic<bool>> flag;
    std::uint64_t bytes = 0;
  };
  std::mutex mutex;
  std::uint64_t used = 0;
  std::uint64_t next_reservation_id = 0;
  std::map<std::uint64_t, Reserved> reservations;
  std::shared_ptr<Listener> listener;
  bool notify_pending = false;
};

// One entry's bytes in the budget; released when its last reference goes.
class ContentReservationState {
 public:
  ContentReservationState(std::shared_ptr<ContentResourceBudget> budget, std::shared_ptr<std::atomic<bool>> flag,
                          std::uint64_t id)
      : budget_(std::move(budget)), flag_(std::move(flag)), id_(id) {}
  ~ContentReservationState();
  ContentReservationState(const ContentReservationState&) = delete;
  ContentReservationState& operator=(const ContentReservationState&) = delete;

  bool flagged() const { return flag_->load(); }
  std::uint64_t id() const { return id_; }

 private:
  std::shared_ptr<ContentResourceBudget> budget_;
  std::shared_ptr<std::atomic<bool>> flag_;
  std::uint64_t id_;
};
using ContentReservation = std::shared_ptr<ContentReservationState>;

// The process's budget, made on first use.
std::shared_ptr<ContentResourceBudget> content_resource_budget();

std::optional<ContentReservation> reserve_content_bytes(const std::shared_ptr<ContentResourceBudget>& budget,
                                                        std::uint64_t bytes);
ContentResourceBudget::Snapshot content_budget_snapshot(ContentResourceBudget& budget);
// Returns the previous listener; a pending notification calls the new one
// at once.
std::shared_ptr<ContentResourceBudget::Listener> set_budget_listener(
    ContentResourceBudget& budget, std::shared_ptr<ContentResourceBudget::Listener> listener);
void clear_budget_notification(ContentResourceBudget& budget);
void release_reservation(ContentResourceBudget& budget, std::uint64_t id);

// Resources of dropped cache entries, freed on the UI thread after the
// current update.
struct CleanupBatch {
  std::vector<SharedImage> images;
  std::vector<ContentReservation> reservations;
};

// Hands the batch to the clean-up task of the current application, or drops
// it at once when there is none.
void send_cleanup_batch(CleanupBatch batch);

// After a view changed its cache: prunes it, makes sure the clean-up and
// image release tasks exist, and hands the cache's released images and
// reservations to the application as deferred drops.
void refresh_content_resources(ListContentCache& cache, App& app);
// The cache's retired images that no live entry uses any more.
std::vector<SharedImage> take_releasable_images(ListContentCache& cache);
// When a cache goes away.
void release_cache_resources(ListContentCache& cache);

// Image release on the UI thread: drops the image from the application's
// image cache after the current update.
void ensure_image_release_task(App& app);
void defer_image_release(SharedImage image, App& app);

}  // namespace vantrell::ui
