#pragma once

// Shared by the window registry's tests: a host over the simulated desktop
// (manual clock) with the registry's parts, and short ways to read and set
// its facts under the host lock.

#include <functional>
#include <memory>
#include <vector>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/host/host.h"
#include "core/host_events/host_event_sink.h"
#include "core/store/store_connection.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell::testing {

class WindowsHost {
 public:
  explicit WindowsHost(HostServices services = {}) {
    auto& environment = desktop_.desktop().system->environment();
    environment.remove("VANTRELL_LISKER_HEADLESS");
    (void)desktop_.fs().create_directory_all("C:\\data");
    auto store = open_history_store(desktop_.fs(), desktop_.clock(), "C:\\data\\userdata.db");
    HostState state(SharedHistoryStore(std::move(*store)));
    state.paths.root = "C:\\data";
    state.sink = new_host_event_sink(desktop_.clock());
    state.parts.put(std::make_shared<SurfaceCommandState>());
    state.parts.put(std::make_shared<HostWindowRegistry>());
    state.parts.put(std::make_shared<ClipboardWindowFacts>());
    auto shared = std::make_shared<HostShared>(std::make_shared<const platform::Desktop>(desktop_.desktop()),
                                               desktop_.clock(), std::move(services), std::move(state),
                                               std::make_shared<HostRuntime>());
    host_ = Host{std::move(shared), std::make_shared<HostCells>(), 0, false, {}};
    auto locked = lock_host_state(*host_.shared);
    locked->parts.find<SurfaceCommandState>()->keyboard.reset_fifo_keyboard_session = [this] { ++fifo_resets_; };
  }

  // Runs `f` on the registry under the host lock.
  template <class F>
  auto with(F&& f) {
    auto state = lock_host_state(*host_.shared);
    auto r = window_registry(*state);
    return f(*r);
  }

  // The codes of the queued commands, in order.
  std::vector<int> queued() {
    return with([](WindowRegistry& r) {
      std::vector<int> codes;
      for (const auto& e : r.surfaces.queue) codes.push_back(static_cast<int>(e.command.code));
      return codes;
    });
  }
  void clear_queue() {
    with([](WindowRegistry& r) { r.surfaces.queue.clear(); });
  }

  void show_clipboard_flags(platform::Hwnd window = 0) {
    with([&](WindowRegistry& r) {
      r.surfaces.flags.clipboard_shown = true;
      r.surfaces.windows.clipboard = window;
    });
  }

  PasteDesktop& desktop() { return desktop_; }
  ManualClock& clock() { return desktop_.clock(); }
  const Host& host() const { return host_; }
  int fifo_resets() const { return fifo_resets_; }

 private:
  PasteDesktop desktop_;
  Host host_;
  int fifo_resets_ = 0;
};

}  // namespace vantrell::testing
