#include "ui/content/content_resource_budget.h"

#include <deque>
#include <unordered_set>

#include "ui/content/list_content_cache.h"
#include "ui/framework/app.h"
#include "ui/framework/dispatcher.h"
#include "ui/framework/image_cache.h"

namespace vantrell::ui {
namespace {

// The clean-up task of one application: batches queued here are handled on
// the UI thread inside an update. The application owns it (as a global), so
// a batch sent after the application is gone finds no task and is dropped.
struct CleanupChannel {
  App* app = nullptr;
  std::mutex mutex;
  std::deque<CleanupBatch> queue;
};
struct CleanupTaskMarker {
  std::shared_ptr<CleanupChannel> channel;
};

// The same for images released by the holder registry.
struct ImageReleaseChannel {
  App* app = nullptr;
  std::mutex mutex;
  std::deque<std::vector<SharedImage>> queue;
};
struct ImageReleaseMarker {
  std::shared_ptr<ImageReleaseChannel> channel;
};

std::mutex g_sink_mutex;
std::weak_ptr<CleanupChannel> g_sink;

void drop_from_image_cache(App& app, const SharedImage& image) {
  if (image) app.image_cache().drop_image(image->id);
}

void drain_cleanup(const std::weak_ptr<CleanupChannel>& weak) {
  auto channel = weak.lock();
  if (!channel) return;
  std::deque<CleanupBatch> batches;
  {
    std::lock_guard lock(channel->mutex);
    batches.swap(channel->queue);
  }
  App& app = *channel->app;
  app.update([&](App& a) {
    for (auto& batch : batches) {
      for (auto& image : batch.images) defer_image_release(std::move(image), a);
      a.defer([reservations = std::move(batch.reservations)](App&) mutable { reservations.clear(); });
    }
  });
}

void drain_image_release(const std::weak_ptr<ImageReleaseChannel>& weak) {
  auto channel = weak.lock();
  if (!channel) return;
  std::deque<std::vector<SharedImage>> lists;
  {
    std::lock_guard lock(channel->mutex);
    lists.swap(channel->queue);
  }
  App& app = *channel->app;
  app.update([&](App& a) {
    for (auto& images : lists) {
      a.defer([images = std::move(images)](App& later) mutable {
        for (const auto& image : images) drop_from_image_cache(later, image);
        images.clear();
      });
    }
  });
}

}  // namespace

ContentReservationState::~ContentReservationState() { release_reservation(*budget_, id_); }

std::shared_ptr<ContentResourceBudget> content_resource_budget() {
  static std::shared_ptr<ContentResourceBudget> budget = std::make_shared<ContentResourceBudget>();
  return budget;
}

std::optional<ContentReservation> reserve_content_bytes(const std::shared_ptr<ContentResourceBudget>& budget,
                                                        std::uint64_t bytes) {
  std::shared_ptr<ContentResourceBudget::Listener> notify;
  {
    std::lock_guard lock(budget->mutex);
    if (bytes > ContentResourceBudget::kLimit) return std::nullopt;
    std::uint64_t free = saturating_sub(ContentResourceBudget::kLimit, budget->used);
    if (bytes <= free) {
      if (budget->next_reservation_id == UINT64_MAX) return std::nullopt;
      std::uint64_t id = ++budget->next_reservation_id;
      budget->used = saturating_add(budget->used, bytes);
      auto flag = std::make_shared<std::atomic<bool>>(false);
      budget->reservations.emplace(id, ContentResourceBudget::Reserved{flag, bytes});
      return std::make_shared<ContentReservationState>(budget, flag, id);
    }
    std::uint64_t need = bytes - free;
    std::uint64_t flagged = 0;
    for (const auto& [id, reserved] : budget->reservations) {
      if (reserved.flag->load()) flagged = saturating_add(flagged, reserved.bytes);
    }
    bool newly = false;
    for (auto& [id, reserved] : budget->reservations) {
      if (flagged >= need) break;
      if (reserved.flag->load()) continue;
      reserved.flag->store(true);
      flagged = saturating_add(flagged, reserved.bytes);
      newly = true;
    }
    if (newly && !budget->notify_pending) {
      budget->notify_pending = true;
      notify = budget->listener;
    }
  }
  if (notify && *notify) (*notify)();
  return std::nullopt;
}

ContentResourceBudget::Snapshot content_budget_snapshot(ContentResourceBudget& budget) {
  std::lock_guard lock(budget.mutex);
  ContentResourceBudget::Snapshot snapshot;
  snapshot.limit = ContentResourceBudget::kLimit;
  snapshot.used = budget.used;
  snapshot.reservations = budget.reservations.size();
  for (const auto& [id, reserved] : budget.reservations) {
    if (!reserved.flag->load()) continue;
    ++snapshot.flagged;
    snapshot.flagged_bytes = saturating_add(snapshot.flagged_bytes, reserved.bytes);
  }
  snapshot.notify_pending = budget.notify_pending;
  return snapshot;
}

std::shared_ptr<ContentResourceBudget::Listener> set_budget_listener(
    ContentResourceBudget& budget, std::shared_ptr<ContentResourceBudget::Listener> listener) {
  std::shared_ptr<ContentResourceBudget::Listener> previous;
  bool call = false;
  {
    std::lock_guard lock(budget.mutex);
    previous = std::exchange(budget.listener, listener);
    call = budget.notify_pending;
  }
  if (call && listener && *listener) (*listener)();
  return previous;
}

void clear_budget_notification(ContentResourceBudget& budget) {
  std::lock_guard lock(budget.mutex);
  budget.notify_pending = false;
}

void release_reservation(ContentResourceBudget& budget, std::uint64_t id) {
  std::lock_guard lock(budget.mutex);
  auto it = budget.reservations.find(id);
  if (it == budget.reservations.end()) return;
  budget.used = saturating_sub(budget.used, it->second.bytes);
  budget.reservations.erase(it);
}

void send_cleanup_batch(CleanupBatch batch) {
  std::shared_ptr<CleanupChannel> channel;
  {
    std::lock_guard lock(g_sink_mutex);
    channel = g_sink.lock();
  }
  if (!channel) return;  // no task: the batch is dropped here
  {
    std::lock_guard lock(channel->mutex);
    channel->queue.push_back(std::move(batch));
  }
  std::weak_ptr<CleanupChannel> weak = channel;
  channel->app->dispatcher().dispatch_foreground([weak] { drain_cleanup(weak); });
}

void ensure_image_release_task(App& app) {
  if (app.has_global<ImageReleaseMarker>()) return;
  auto channel = std::make_shared<ImageReleaseChannel>();
  channel->app = &app;
  app.set_global(ImageReleaseMarker{channel});
  std::weak_ptr<ImageReleaseChannel> weak = channel;
  image_holder_registry().set_release_callback(
      std::make_shared<ImageReleaseCallback>([weak](std::vector<SharedImage> images) {
        auto target = weak.lock();
        if (!target) return;
        {
          std::lock_guard lock(target->mutex);
          target->queue.push_back(std::move(images));
        }
        target->app->dispatcher().dispatch_foreground([weak] { drain_image_release(weak); });
      }));
}

void defer_image_release(SharedImage image, App& app) {
  ensure_image_release_task(app);
  app.defer([image = std::move(image)](App& later) mutable {
    drop_from_image_cache(later, image);
    image.reset();
  });
}

std::vector<SharedImage> take_releasable_images(ListContentCache& cache) {
  std::unordered_set<std::uint64_t> used;
  for (const auto& entry : cache.entries()) {
    if (!entry.element) continue;
    for (const auto& image : content_element_images(*entry.element)) {
      if (image) used.insert(image->id);
    }
  }
  std::vector<SharedImage> out;
  for (auto& [id, image] : cache.retired_images()) {
    if (!used.contains(id)) out.push_back(std::move(image));
  }
  cache.retired_images().clear();
  cache.clear_retired_bytes();
  return out;
}

void refresh_content_resources(ListContentCache& cache, App& app) {
  cache.prune();
  if (!app.has_global<CleanupTaskMarker>()) {
    auto channel = std::make_shared<CleanupChannel>();
    channel->app = &app;
    app.set_global(CleanupTaskMarker{channel});
    std::lock_guard lock(g_sink_mutex);
    g_sink = channel;
  }
  ensure_image_release_task(app);
  std::vector<SharedImage> images = take_releasable_images(cache);
  for (auto& image : cache.registry().drain_released()) images.push_back(std::move(image));
  std::unordered_set<std::uint64_t> seen;
  for (auto& image : images) {
    if (!seen.insert(image->id).second) continue;
    if (image_is_held(image->id, cache.registry())) continue;
    defer_image_release(std::move(image), app);
  }
  auto reservations = cache.take_released_reservations();
  if (!reservations.empty()) {
    app.defer([reservations = std::move(reservations)](App&) mutable { reservations.clear(); });
  }
}

void release_cache_resources(ListContentCache& cache) {
  cache.drop_all_entries();
  auto images = take_releasable_images(cache);
  auto reservations = cache.take_released_reservations();
  if (reservations.empty()) return;  // the images go now
  send_cleanup_batch(CleanupBatch{std::move(images), std::move(reservations)});
}

}  // namespace vantrell::ui
