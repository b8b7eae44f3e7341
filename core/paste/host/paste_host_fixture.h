#pragma once

// Shared by the tests and benchmarks of the paste road: a host over the
// simulated desktop of `PasteDesktop` (manual clock), with a store on the
// temporary drive, the sequential paste part, and both executors on real
// threads.

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/host/host.h"
#include "core/host_events/host_event_sink.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/store/store_connection.h"
#include "platform/system_facts.h"

namespace vantrell::testing {

class PasteHost {
 public:
  explicit PasteHost(bool executors = true) {
    set_headless(false);
    (void)desktop_.fs().create_directory_all("C:\\data");
    auto store = open_history_store(desktop_.fs(), desktop_.clock(), "C:\\data\\userdata.db");
    HostState state(SharedHistoryStore(std::move(*store)));
    state.paths.root = "C:\\data";
    state.sink = new_host_event_sink(desktop_.clock());
    state.parts.put(std::make_shared<SequentialPasteState>());
    state.parts.put(std::make_shared<SurfaceCommandState>());
    auto shared = std::make_shared<HostShared>(std::make_shared<const platform::Desktop>(desktop_.desktop()),
                                               desktop_.clock(), HostServices{}, std::move(state),
                                               std::make_shared<HostRuntime>());
    host_ = Host{std::move(shared), std::make_shared<HostCells>(), 0, false, {}};
    if (executors) {
      clipboard_ = std::make_shared<JobThreadExecutor>("clipboard-writer");
      input_ = std::make_shared<JobThreadExecutor>("input-executor");
      install_clipboard_writer(host_, clipboard_);
      install_input_executor(host_, input_);
    }
  }
  ~PasteHost() {
    if (clipboard_) clipboard_->stop();
    if (input_) input_->stop();
    install_clipboard_writer(host_, nullptr);
    install_input_executor(host_, nullptr);
  }

  void set_headless(bool on) {
    auto& environment = desktop_.desktop().system->environment();
    if (on) {
      (void)environment.set("VANTRELL_LISKER_HEADLESS", "1");
    } else {
      environment.remove("VANTRELL_LISKER_HEADLESS");
    }
  }

  PasteDesktop& desktop() { return desktop_; }
  platform::sim::SimSession& session() { return desktop_.session(); }
  ManualClock& clock() { return desktop_.clock(); }
  const Host& host() const { return host_; }
  JobThreadExecutor* clipboard_executor() { return clipboard_.get(); }
  JobThreadExecutor* input_executor() { return input_.get(); }

  // Runs `work` on its own thread while moving the manual clock on 1 ms at a
  // time whenever something sleeps or waits on it; its result and the
  // milliseconds the clock moved.
  template <class Work>
  auto drive(Work work) {
    return drive(std::move(work), [] {});
  }

  // The same, running `at_first_wait` on this thread once the work first
  // waits on the clock and before the clock moves at all, so that what it
  // does lands inside that wait on any machine.
  template <class Work, class Step>
  auto drive(Work work, Step at_first_wait) {
    auto future = std::async(std::launch::async, std::move(work));
    while (clock().waiter_count() == 0 &&
           future.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
    }
    if (clock().waiter_count() > 0) at_first_wait();
    std::int64_t advanced_ms = 0;
    while (future.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
      if (clock().waiter_count() > 0) {
        clock().advance(std::chrono::milliseconds(1));
        ++advanced_ms;
      }
    }
    return std::make_pair(future.get(), advanced_ms);
  }

 private:
  PasteDesktop desktop_;
  Host host_;
  std::shared_ptr<JobThreadExecutor> clipboard_;
  std::shared_ptr<JobThreadExecutor> input_;
};

}  // namespace vantrell::testing
