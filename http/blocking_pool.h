#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantrell::http {

// The pool that runs the handlers' blocking bodies: one thread per running
// body, started on demand up to a cap, so that a few long bodies (a dialog,
// a paste) never keep quick ones waiting. Idle threads wait for the next body.
class BlockingPool {
 public:
  explicit BlockingPool(std::size_t max_threads = 64, std::string thread_name = "vantrell-api-b");
  ~BlockingPool();  // runs what was submitted to its end, then joins
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues the task (given its task number). Past the cap the task waits
  // for a free thread. The error text when no thread could be started.
  std::optional<std::string> submit(std::move_only_function<void(std::uint64_t task_id)> task);

  std::size_t thread_count() const;

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::pair<std::uint64_t, std::move_only_function<void(std::uint64_t)>>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::uint64_t next_task_ = 1;
  bool stopping_ = false;
  const std::size_t max_threads_;
  const std::string thread_name_;
};

}  // namespace vantrell::http
