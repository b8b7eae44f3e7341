#include "http/blocking_pool.h"

#include <exception>
#include <system_error>

#include "core/base/named_thread.h"

namespace vantrell::http {

BlockingPool::BlockingPool(std::size_t max_threads, std::string thread_name)
    : max_threads_(max_threads == 0 ? 1 : max_threads), thread_name_(std::move(thread_name)) {}

BlockingPool::~BlockingPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::optional<std::string> BlockingPool::submit(std::move_only_function<void(std::uint64_t)> task) {
  std::unique_lock lock(mutex_);
  const std::uint64_t id = next_task_++;
  queue_.emplace_back(id, std::move(task));
  if (idle_ >= queue_.size() || threads_.size() >= max_threads_) {
    ready_.notify_one();
    return std::nullopt;
  }
  try {
    threads_.push_back(spawn_named_thread(thread_name_ + std::to_string(threads_.size()), [this] { run(); }));
  } catch (const std::system_error& e) {
    if (!threads_.empty()) return std::nullopt;  // an existing thread will take it
    queue_.pop_back();
    return std::string(e.what());
  }
  return std::nullopt;
}

std::size_t BlockingPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void BlockingPool::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping and nothing left
    auto [id, task] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task(id);
    lock.lock();
  }
}

}  // namespace vantrell::http
