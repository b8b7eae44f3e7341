#include "core/windows/host/window_state_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/windows/host/saved_window_geometry.h"
#include "core/windows/host/window_state_file.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/sim/sim_session.h"
#include "platform/win32_error.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::WindowsHost;

constexpr std::string_view kRoot = "C:\\data";
constexpr std::string_view kClipKey = "clip_window_webview";

class WindowStateWriterTest : public ::testing::Test {
 protected:
  ConfigIo io() { return ConfigIo{desktop_.fs(), desktop_.clock()}; }
  SavedWindowState state(double left) {
    return new_saved_window_state(std::string(kClipKey), left, 20, 420, 640, desktop_.clock());
  }
  void schedule(double left) {
    std::lock_guard lock(writer_.state_lock);
    schedule_window_state(writer_, state(left), desktop_.clock().steady_now());
  }
  std::optional<double> written_left() {
    auto saved = load_saved_window_state(desktop_.fs(), kRoot, kClipKey);
    return saved ? std::optional<double>(saved->left) : std::nullopt;
  }
  std::size_t pending() {
    std::lock_guard lock(writer_.state_lock);
    return writer_.pending.size();
  }

  testing::PasteDesktop desktop_;
  std::shared_ptr<Notifier> notifier_ = std::make_shared<Notifier>();
  WindowStateWriter writer_{notifier_};
};

TEST_F(WindowStateWriterTest, SavesWithinHalfASecondBecomeOneWriteASecondAfterTheLast) {
  schedule(1);
  desktop_.clock().advance(200ms);
  schedule(2);
  desktop_.clock().advance(200ms);
  schedule(3);
  desktop_.clock().advance(900ms);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, false));
  EXPECT_FALSE(written_left());
  desktop_.clock().advance(100ms);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, false));
  EXPECT_EQ(written_left(), 3.0);
  EXPECT_EQ(pending(), 0u);
}

TEST_F(WindowStateWriterTest, ASaveDuringAWriteStaysPending) {
  schedule(1);
  desktop_.clock().advance(1s);
  const auto due = take_due_window_states(writer_, desktop_.clock().steady_now(), false);
  ASSERT_EQ(due.size(), 1u);
  schedule(2);  // while the first state is being written
  finish_window_state_write(writer_, due[0], false, desktop_.clock().steady_now());
  EXPECT_EQ(pending(), 1u);
  desktop_.clock().advance(1s);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, false));
  EXPECT_EQ(written_left(), 2.0);
}

TEST_F(WindowStateWriterTest, AFailedWriteIsRetriedASecondLaterAndKeepsTheOldFile) {
  schedule(1);
  ASSERT_FALSE(flush_window_states(writer_, io(), kRoot, true));
  schedule(2);
  desktop_.clock().advance(1s);
  (void)notifier_->try_take();
  desktop_.fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied, 20);
  const auto error = flush_window_states(writer_, io(), kRoot, false);
  desktop_.fs().failures().clear();
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  EXPECT_TRUE(notifier_->try_take());
  EXPECT_EQ(written_left(), 1.0);
  EXPECT_EQ(pending(), 1u);
  desktop_.clock().advance(999ms);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, false));
  EXPECT_EQ(written_left(), 1.0);
  desktop_.clock().advance(1ms);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, false));
  EXPECT_EQ(written_left(), 2.0);
}

TEST_F(WindowStateWriterTest, AForcedFlushWritesWhatIsNotDue) {
  schedule(5);
  EXPECT_FALSE(flush_window_states(writer_, io(), kRoot, true));
  EXPECT_EQ(written_left(), 5.0);
  EXPECT_EQ(pending(), 0u);
}

TEST(SavedWindowStateFile, NewRecordsRestoreTheMainWindowsSizeOnly) {
  ManualClock clock;
  const auto main = new_saved_window_state("main_host_window_webview", 0, 0, 800, 600, clock);
  EXPECT_TRUE(main.monitor_left && main.monitor_top && main.monitor_width && main.monitor_height);
  const auto clip = new_saved_window_state("clip_window_webview", 0, 0, 800, 600, clock);
  EXPECT_TRUE(clip.monitor_left && clip.monitor_top);
  EXPECT_FALSE(clip.monitor_width || clip.monitor_height);
  auto session = platform::sim::SimSession::create();
  const RestorePlacement placement = compute_restore_placement(*session, clip, std::nullopt);
  EXPECT_TRUE(placement.position);
  EXPECT_FALSE(placement.size);
}

TEST(SavedWindowStateFile, ReaderTable) {
  testing::PasteDesktop desktop;
  const std::string required =
      R"("Name":"clip_window_webview","Left":1,"Top":2,"Width":300,"Height":400,"LastUpdateTime":"2024-03-01T20:30:00+08:00")";
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  };
  const std::vector<Case> cases = {
      {"complete", "{" + required + "}", true},
      {"unknown key", "{" + required + R"(,"Extra":[1,{"a":2}]})", true},
      {"no LastUpdateTime", R"({"Name":"clip_window_webview","Left":1,"Top":2,"Width":300,"Height":400})", false},
      {"byte-order mark", "\xEF\xBB\xBF{" + required + "}", false},
      {"repeated key", "{" + required + R"(,"Top":5})", false},
      {"trailing text", "{" + required + "} x", false},
      {"not JSON", "garbage", false},
  };
  (void)desktop.fs().create_directory_all("C:\\data\\WindowState");
  for (const Case& c : cases) {
    ASSERT_TRUE(desktop.fs().write_file(window_state_path(kRoot, kClipKey), c.text)) << c.name;
    const auto state = load_saved_window_state(desktop.fs(), kRoot, kClipKey);
    EXPECT_EQ(state.has_value(), c.reads) << c.name;
    // A file that does not read is left as it was.
    EXPECT_EQ(*desktop.fs().read_file(window_state_path(kRoot, kClipKey)), c.text) << c.name;
  }
  auto state = load_saved_window_state(desktop.fs(), kRoot, kClipKey);
  ASSERT_TRUE(desktop.fs().write_file(window_state_path(kRoot, kClipKey), "{" + required + "}"));
  state = load_saved_window_state(desktop.fs(), kRoot, kClipKey);
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->monitor_width);
  EXPECT_FALSE(load_saved_window_state(desktop.fs(), kRoot, "missing"));
}

TEST(SavedWindowStateFile, RestorePlacementTable) {
  auto session = platform::sim::SimSession::create();
  platform::sim::MonitorState monitor;
  monitor.monitor = {0, 0, 1920, 1080};
  monitor.work = {0, 0, 1920, 1040};
  session->set_monitors({monitor});
  const auto record = [](double left, double top, double width, double height, bool sized) {
    ManualClock clock;
    auto s = new_saved_window_state(sized ? "main_host_window_webview" : "clip_window_webview", left, top, width,
                                    height, clock);
    return s;
  };
  struct Case {
    const char* name;
    SavedWindowState state;
    std::optional<std::pair<double, double>> default_size;
    RestorePlacement expected;
  };
  SavedWindowState beyond = record(5000, 100, 400, 300, true);
  SavedWindowState not_a_number = record(std::nan(""), 100, 400, 300, true);
  const std::vector<Case> cases = {
      {"small size raised", record(100, 100, 50, 40, true), std::nullopt,
       {RestorePosition{false, 100, 100}, std::pair{120, 80}}},
      {"left edge beyond the work area", beyond, std::nullopt,
       {RestorePosition{false, 1520, 100}, std::pair{400, 300}}},
      {"size larger than the work area", record(0, 0, 3000, 2000, true), std::nullopt,
       {RestorePosition{false, 0, 0}, std::pair{1920, 1040}}},
      {"not a number goes to the origin", not_a_number, std::nullopt,
       {RestorePosition{false, 0, 100}, std::pair{400, 300}}},
      {"default size for an unsized record", record(10, 10, 400, 300, false), std::pair{500.0, 600.0},
       {RestorePosition{false, 10, 10}, std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compute_restore_placement(*session, c.state, c.default_size), c.expected) << c.name;
  }

  monitor.dpi = 144;
  monitor.monitor = {0, 0, 3840, 2160};
  monitor.work = {0, 0, 3840, 2100};
  session->set_monitors({monitor});
  SavedWindowState physical = record(0, 0, 400, 300, true);
  physical.physical_position = std::pair{3000, 200};
  // Clamped in logical units (2560 - 400 = 2160 at most) and returned in
  // physical pixels.
  EXPECT_EQ(compute_restore_placement(*session, physical, std::nullopt),
            (RestorePlacement{RestorePosition{true, 3000, 200}, std::pair{400, 300}}));
  physical.physical_position = std::pair{3700, 200};
  EXPECT_EQ(compute_restore_placement(*session, physical, std::nullopt),
            (RestorePlacement{RestorePosition{true, 3240, 200}, std::pair{400, 300}}));
}

TEST(SavedWindowStateFile, PinnedFlagTable) {
  ManualClock clock;
  auto state = new_saved_window_state("x", 0, 0, 1, 1, clock);
  struct Case {
    const char* value;
    std::optional<bool> flag;
  };
  for (const Case& c : {Case{" True ", true}, Case{"true", true}, Case{"False", false}, Case{"yes", std::nullopt},
                        Case{"TRUE", std::nullopt}, Case{"1", std::nullopt}}) {
    state.properties["IsPinned"] = c.value;
    EXPECT_EQ(saved_window_flag(state, "IsPinned"), c.flag) << c.value;
  }
  EXPECT_EQ(saved_window_flag(state, "Other"), std::nullopt);
}

class SavedGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    auto locked = lock_host_state(*fixture_.host().shared);
    locked->parts.put(std::make_shared<WindowStateWriterSlot>());
  }
  std::shared_ptr<WindowStateWriter> writer() { return window_state_writer(fixture_.host()); }
  std::optional<SavedWindowState> pending(std::string_view key) {
    auto w = writer();
    std::lock_guard lock(w->state_lock);
    auto it = w->pending.find(key);
    return it == w->pending.end() ? std::nullopt : std::optional<SavedWindowState>(it->second.state);
  }
  std::uint64_t sequence() {
    auto w = writer();
    std::lock_guard lock(w->state_lock);
    return w->sequence;
  }
  void pin(std::string_view label, bool pinned) {
    auto locked = lock_host_state(*fixture_.host().shared);
    save_host_window_pinned(*locked, fixture_.clock(), label, pinned);
  }
  WindowsHost fixture_;
};

TEST_F(SavedGeometry, TheHistoryWindowKeepsItsExpandedSize) {
  const Host& host = fixture_.host();
  save_host_window_state(host, "clipboard", {10, 20, 500, 700}, std::pair{15, 30});
  EXPECT_EQ(clipboard_window_size(host, false), (std::pair{500.0, 700.0}));
  EXPECT_EQ(clipboard_window_size(host, true), (std::pair{500.0, 36.0}));
  // Too narrow: saved, size kept.
  save_host_window_state(host, "clipboard", {10, 20, 100, 500}, std::nullopt);
  EXPECT_EQ(clipboard_window_size(host, false), (std::pair{500.0, 700.0}));
  // Folded: the earlier size is written as the normal size.
  fixture_.with([](WindowRegistry& r) { r.surfaces.flags.clipboard_folded = true; });
  save_host_window_state(host, "clipboard", {10, 20, 600, 36}, std::nullopt);
  const auto saved = pending(kClipKey);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->normal_size, (std::pair{500.0, 700.0}));
  EXPECT_EQ(saved->properties.at("IsPinned"), "false");
}

TEST_F(SavedGeometry, InvalidGeometryAndUnknownLabelsSaveNothing) {
  const Host& host = fixture_.host();
  save_host_window_state(host, "clipboard", {10, 20, 500, 0}, std::nullopt);
  save_host_window_state(host, "clipboard", {std::nan(""), 20, 500, 600}, std::nullopt);
  save_host_window_state(host, "settings", {10, 20, 500, 600}, std::nullopt);
  save_host_window_bounds(host, "main", 10, 20, 500, 600, 0.0);
  EXPECT_EQ(sequence(), 0u);
  EXPECT_FALSE(restore_host_window_state(host, "settings", std::nullopt));
  save_host_window_bounds(host, "main", 150, 300, 900, 600, 1.5);
  const auto main = pending("main_host_window_webview");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->left, 100.0);
  EXPECT_EQ(main->width, 600.0);
  EXPECT_EQ(main->physical_position, (std::pair{150, 300}));
}

TEST_F(SavedGeometry, PinningNeedsAKnownStateAndWritesOnlyChanges) {
  pin("panel", true);
  EXPECT_EQ(sequence(), 0u);
  // A state restored from its file is known afterwards.
  ManualClock clock;
  auto saved = new_saved_window_state("panel_window_webview", 40, 50, 300, 500, clock);
  saved.properties["IsPinned"] = "true";
  (void)fixture_.desktop().fs().create_directory_all("C:\\data\\WindowState");
  ASSERT_FALSE(write_saved_window_state(ConfigIo{fixture_.desktop().fs(), fixture_.clock()}, kRoot, saved));
  ASSERT_TRUE(restore_host_window_state(fixture_.host(), "panel", std::nullopt));
  EXPECT_TRUE(fixture_.with([](WindowRegistry& r) { return r.windows.panel_pinned; }));
  pin("panel", true);
  EXPECT_EQ(sequence(), 0u);
  pin("panel", false);
  pin("panel", false);
  EXPECT_EQ(sequence(), 1u);
  EXPECT_EQ(pending("panel_window_webview")->properties.at("IsPinned"), "false");
}

}  // namespace
}  // namespace vantrell
