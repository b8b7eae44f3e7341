// One key event through the hook's routing to a bound paste-queue preview
// session: the host lock tried, the key mapped, an event queued and the key
// swallowed. Events alternate between Tab going down and up; the queue is
// emptied now and then so that it never overflows.

#include <benchmark/benchmark.h>

#include "core/input/input_routing.h"
#include "core/surfaces/host/fifo_keyboard_session.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

void BM_HookKeyEvent(benchmark::State& bench) {
  testing::SurfacesHost host;
  const platform::Hwnd clipboard = host.show_clipboard(9);
  auto ticket = open_fifo_preview_ticket(host.host(), 9, clipboard);
  if (!ticket) {
    bench.SkipWithError(ticket.error().message.c_str());
    return;
  }
  FifoKeyboardLayout layout;
  layout.controls = {FifoKeyboardControl::of_row(0), FifoKeyboardControl::start(), FifoKeyboardControl::cancel()};
  layout.instance = 1;
  layout.revision = 1;
  if (auto lease = bind_fifo_keyboard(host.host(), *ticket, layout); !lease) {
    bench.SkipWithError(lease.error().message.c_str());
    return;
  }
  const platform::Hwnd foreground = host.host().shared->desktop->windows->foreground_window();
  KeyEvent event;
  event.key = 9;
  std::uint64_t n = 0;
  for (auto _ : bench) {
    event.down = (n & 1) == 0;
    const bool swallowed = route_keyboard_event(host.host(), host.input(), event, foreground, false);
    benchmark::DoNotOptimize(swallowed);
    if ((++n & 31) == 0) {
      auto state = lock_host_state(*host.host().shared);
      native_surface_state(*state)->fifo_keyboard.navigation.queue.clear();
    }
  }
  if (!native_surface_state(*lock_host_state(*host.host().shared))->fifo_keyboard.navigation.layout) {
    bench.SkipWithError("the session expired during the run");
  }
}
BENCHMARK(BM_HookKeyEvent);

}  // namespace
}  // namespace vantrell
