#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/base/lock_order.h"
#include "core/store/history_store.h"

namespace vantrell {

// The history store behind its own lock. Copies share one store: the host
// keeps one and hands clones to whoever needs the store. Take the store lock
// only after releasing the host lock (clone the handle under the host lock,
// release it, then lock the store), so that SQL never runs under the host
// lock and the two locks are never held together in the other order.
class SharedHistoryStore {
 public:
  class Guard {
   public:
    HistoryStore& operator*() const { return *store_; }
    HistoryStore* operator->() const { return store_; }

   private:
    friend class SharedHistoryStore;
    Guard(std::mutex& mutex, HistoryStore& store) : lock_(mutex), store_(&store) {}
    Guard(std::unique_lock<std::mutex> lock, HistoryStore& store) : lock_(std::move(lock)), store_(&store) {}
    std::unique_lock<std::mutex> lock_;
    HistoryStore* store_;
  };

  explicit SharedHistoryStore(HistoryStore store) : cell_(std::make_shared<Cell>(std::move(store))) {}

  // Waits for the store lock. Checked builds report a caller that holds the
  // host lock (lock_order.h).
  [[nodiscard]] Guard lock() const {
    lock_order::check_store_lock();
    return Guard(cell_->mutex, cell_->store);
  }
  // One attempt, never waits.
  [[nodiscard]] std::optional<Guard> try_lock() const {
    lock_order::check_store_lock();
    std::unique_lock<std::mutex> lock(cell_->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return Guard(std::move(lock), cell_->store);
  }
  // Whether two handles share one store.
  bool same_store(const SharedHistoryStore& other) const { return cell_ == other.cell_; }

 private:
  struct Cell {
    explicit Cell(HistoryStore s) : store(std::move(s)) {}
    std::mutex mutex;
    HistoryStore store;
  };
  std::shared_ptr<Cell> cell_;
};

}  // namespace vantrell
