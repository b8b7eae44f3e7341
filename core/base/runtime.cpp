#include "core/base/runtime.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/base/runtime_asio.h"

namespace vantrell {

namespace asio = boost::asio;

namespace {

using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;

// Runs the loop until it is stopped; a task that throws is logged and the
// loop goes on.
void run_loop(asio::io_context& context) {
  for (;;) {
    try {
      context.run();
      return;
    } catch (const std::exception& e) {
      log::target("vantrell_core::runtime").error("runtime task failed: {}", e.what());
    } catch (...) {
      log::target("vantrell_core::runtime").error("runtime task failed with an unknown exception");
    }
  }
}

}  // namespace

struct Runtime::Impl {
  asio::io_context events;
  asio::io_context blocking;
  std::optional<WorkGuard> events_guard;
  std::optional<WorkGuard> blocking_guard;
  std::vector<std::thread> threads;
  std::mutex shutdown_mutex;
  std::atomic<bool> running{true};
};

Runtime::Runtime(RuntimeOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.events_guard.emplace(asio::make_work_guard(impl.events));
  impl.blocking_guard.emplace(asio::make_work_guard(impl.blocking));
  const std::size_t workers = options.worker_threads == 0 ? 1 : options.worker_threads;
  const std::size_t blockers = options.blocking_threads == 0 ? 1 : options.blocking_threads;
  for (std::size_t i = 0; i < workers; ++i) {
    impl.threads.push_back(spawn_named_thread(fmt::format("{}-{}", options.thread_name, i),
                                              [&context = impl.events] { run_loop(context); }));
  }
  for (std::size_t i = 0; i < blockers; ++i) {
    impl.threads.push_back(spawn_named_thread(fmt::format("{}-b{}", options.thread_name, i),
                                              [&context = impl.blocking] { run_loop(context); }));
  }
}

Runtime::~Runtime() { shutdown(); }

void Runtime::post(std::move_only_function<void()> task) { asio::post(impl_->events, std::move(task)); }

void Runtime::post_blocking(std::move_only_function<void()> task) { asio::post(impl_->blocking, std::move(task)); }

void Runtime::shutdown() {
  std::lock_guard lock(impl_->shutdown_mutex);
  if (!impl_->running.exchange(false)) return;
  impl_->events_guard.reset();
  impl_->blocking_guard.reset();
  impl_->events.stop();
  impl_->blocking.stop();
  for (std::thread& t : impl_->threads) {
    if (t.joinable()) t.join();
  }
  impl_->threads.clear();
}

bool Runtime::is_running() const { return impl_->running.load(); }

asio::io_context& io_context(Runtime& runtime) { return runtime.impl().events; }
asio::io_context& blocking_context(Runtime& runtime) { return runtime.impl().blocking; }

}  // namespace vantrell
