// The real X11 desktop (under a private Xvfb): an X client's text copy until
// the item is stored and its clipChanged event is out (the capture's settle
// wait left out), and a 10 MB image the program copied, served to an X
// reader through INCR.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/base/clock.h"
#include "core/capture/capture_persist.h"
#include "core/capture/capture_records.h"
#include "core/clipboard_formats/clipboard_read.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/store/store_connection.h"
#include "platform/clipboard.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/x11/x11_bridge.h"
#include "platform/x11/x11_test_support.h"

namespace vantrell {
namespace {

namespace x11 = platform::x11;

struct X11Rig {
  platform::sim::TempFolder temp;
  x11::testing::TestDisplay display;
  platform::sim::SimDesktop sim;
  std::unique_ptr<x11::Bridge> bridge;
  std::optional<SharedHistoryStore> store;
  CaptureSettingsCells settings;
  HostEventSink sink = new_host_event_sink(system_clock());
  std::optional<DesktopIo> io;

  bool start() {
    if (!display.ok()) return false;
    std::filesystem::create_directories(temp.path() + "/C/Data/Image/Temp");
    sim = platform::sim::make_test_desktop(temp.path());
    x11::BridgeOptions options;
    options.display = display.name();
    auto started = x11::Bridge::start(sim, options);
    if (!started) return false;
    bridge = std::move(*started);
    auto opened = open_history_store(*sim.desktop.fs, system_clock(), "C:\\Data\\userdata.db");
    if (!opened) return false;
    store.emplace(std::move(*opened));
    io.emplace(DesktopIo{sim.desktop, system_clock(), {}});
    return true;
  }

  CapturePersistInputs inputs() {
    CapturePersistInputs in{*store, sink, settings, &system_clock(), {}};
    in.item_services.fs = sim.desktop.fs.get();
    return in;
  }
};

void BM_XCopyToStoredItemAndEvent(benchmark::State& state) {
  X11Rig rig;
  if (!rig.start()) {
    state.SkipWithError("no Xvfb: the X11 benchmarks need one");
    return;
  }
  const CapturePersistInputs inputs = rig.inputs();
  CaptureOptions options;
  options.data_root = "C:\\Data";
  options.source_name = "editor";
  const CaptureFiles files{*rig.sim.desktop.fs, system_clock()};
  platform::sim::SimSession& session = *rig.sim.session;
  x11::testing::ScriptedOwner owner(rig.display, x11::testing::ScriptedOwner::Mode::Good, "first");
  int n = 0;
  for (auto _ : state) {
    const std::uint32_t before = session.sequence_number();
    owner.copy("Copied line number " + std::to_string(n++) + " in an X program.");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (session.sequence_number() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (session.sequence_number() == before) {
      state.SkipWithError("the copy never reached the simulated clipboard");
      return;
    }
    ClipboardReadState read_state;
    read_state.apply_skip_rules = true;
    auto snapshot = open_clipboard_snapshot(*rig.io, read_state);
    std::optional<ClipRecord> record;
    for (int sub_kind = 0; snapshot && sub_kind < 3 && !record; ++sub_kind) {
      (void)read_rich_content_kind(*rig.io, read_state, sub_kind, *snapshot);
      record = capture_rich_content(*snapshot, options, files, sub_kind);
    }
    if (!record) {
      state.SkipWithError("nothing captured");
      return;
    }
    persist_capture(std::move(*record), std::nullopt, inputs);
    auto drained = drain_host_events(rig.sink);
    if (drained.events.size() != 1) state.SkipWithError("no clipChanged event");
    benchmark::DoNotOptimize(drained);
  }
}
BENCHMARK(BM_XCopyToStoredItemAndEvent)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The bridge's share alone: the copy until it is on the simulated clipboard.
void BM_XCopyToSimulatedClipboard(benchmark::State& state) {
  X11Rig rig;
  if (!rig.start()) {
    state.SkipWithError("no Xvfb: the X11 benchmarks need one");
    return;
  }
  platform::sim::SimSession& session = *rig.sim.session;
  x11::testing::ScriptedOwner owner(rig.display, x11::testing::ScriptedOwner::Mode::Good, "first");
  int n = 0;
  for (auto _ : state) {
    const std::uint32_t before = session.sequence_number();
    owner.copy("Copied line number " + std::to_string(n++) + " in an X program.");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (session.sequence_number() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
  }
}
BENCHMARK(BM_XCopyToSimulatedClipboard)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_Serve10MbImageToAnXReader(benchmark::State& state) {
  X11Rig rig;
  if (!rig.start()) {
    state.SkipWithError("no Xvfb: the X11 benchmarks need one");
    return;
  }
  platform::sim::SimSession& session = *rig.sim.session;
  platform::Clipboard& clipboard = *rig.sim.desktop.clipboard;
  platform::CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.parent = platform::kHwndMessage;
  const platform::Hwnd own = session.create_window(spec);
  const std::size_t size = 10u * 1024 * 1024;
  const platform::GlobalHandle block = session.global_alloc(platform::kGmemMoveable, size);
  std::byte* p = session.global_lock(block);
  for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<std::byte>(i * 2654435761u >> 24);
  session.global_unlock(block);
  if (!clipboard.open(own) || !clipboard.empty() || clipboard.set_data(session.register_format("PNG"), block) == 0 ||
      !clipboard.close()) {
    state.SkipWithError("the program could not copy");
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (rig.bridge->stats().ownerships == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  x11::testing::SelectionReader reader(rig.display);
  for (auto _ : state) {
    auto bytes = reader.read("image/png");
    if (!bytes || bytes->size() != size) {
      state.SkipWithError("the image did not arrive whole");
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_Serve10MbImageToAnXReader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell
