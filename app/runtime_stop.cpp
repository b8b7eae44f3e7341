#include "app/runtime_stop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrell::app {

namespace {

struct StopState {
  std::mutex mutex;
  std::condition_variable_any done_cv;
  bool done = false;
};

// Runtimes whose stop overran: reachable for the life of the process.
std::mutex parked_mutex;
std::vector<std::unique_ptr<Runtime>>& parked() {
  static auto* runtimes = new std::vector<std::unique_ptr<Runtime>>();
  return *runtimes;
}
std::atomic<bool> abandoned{false};

}  // namespace

bool stop_runtime_within(std::unique_ptr<Runtime> runtime, Clock& clock, Nanos limit) {
  if (!runtime) return true;
  auto state = std::make_shared<StopState>();
  Runtime* raw = runtime.get();
  std::thread stopper([raw, state] {
    raw->shutdown();
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->done_cv.notify_all();
  });
  bool stopped = false;
  {
    std::unique_lock lock(state->mutex);
    stopped = clock.wait_until(lock, state->done_cv, clock.deadline_after(limit), [&] { return state->done; });
  }
  if (stopped) {
    stopper.join();
    runtime.reset();
    return true;
  }
  stopper.detach();
  abandoned = true;
  std::lock_guard lock(parked_mutex);
  parked().push_back(std::move(runtime));
  return false;
}

bool runtime_work_abandoned() { return abandoned.load(); }

}  // namespace vantrell::app
