#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vantrell {

struct RuntimeOptions {
  std::size_t worker_threads = 2;     // run the event loop (network, timers, coroutines)
  std::size_t blocking_threads = 8;   // run work that blocks (database, files)
  std::string thread_name = "vantrell-rt";  // workers "vantrell-rt-0", blocking "vantrell-rt-b0"
};

// The asynchronous runtime: an event loop on a few named worker threads plus
// a pool of named threads for blocking work. The event loop itself lives in
// runtime_asio.h so that only the files that use it pay for its headers.
//
// A task that throws is logged and the thread goes on with the next task.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();  // shutdown()
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a worker thread. Must not block.
  void post(std::move_only_function<void()> task);
  // Runs `task` on the blocking pool.
  void post_blocking(std::move_only_function<void()> task);

  // Stops both loops (tasks not yet started are dropped) and joins every
  // thread. Idempotent; must not be called from one of the runtime's threads.
  void shutdown();
  bool is_running() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell
