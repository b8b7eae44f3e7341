#include "core/reopen/host/explorer_recorder.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/json/json_writer.h"
#include "core/reopen/host/explorer_snapshot.h"
#include "core/reopen/host/reopen_host_fixture.h"
#include "core/store/store_connection.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using Entries = std::vector<ReopenHistoryEntry>;

// A store on the simulated drive, a recorder over a list of open folders the
// test sets, and the events it sent.
class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    d_.make_folder("C:\\Data");
    auto opened = open_history_store(*d_.sim.desktop.fs, d_.clock, "C:\\Data\\userdata.db");
    EXPECT_TRUE(opened) << opened.error().to_string();
    store_.emplace(std::move(*opened));
    sink_ = new_host_event_sink(d_.clock);
    for (const char* folder : {"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\Data\\x"}) d_.make_folder(folder);
  }

  ExplorerRecorderSetup setup(std::function<std::vector<ExplorerWindow>()> windows) {
    ExplorerRecorderSetup s{*store_, sink_, switches_, std::move(windows), {}, &d_.clock};
    s.probe_path_present = [this](std::string_view path) {
      return probe_path_present(d_.sim.desktop.fs, d_.clock, path);
    };
    return s;
  }
  ExplorerRecorder recorder() {
    return ExplorerRecorder(setup([this] {
      std::vector<ExplorerWindow> out;
      for (const auto& path : open_) out.push_back({path, "", 1});
      return out;
    }));
  }
  Entries entries() { return *list_explorer_records(*store_->lock()); }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.push_back(e.path);
    return out;
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& event : drain_host_events(sink_).events) out.push_back(event.name + json_to_vec(event.payload));
    return out;
  }

  testing::ExplorerDesktop d_;
  std::optional<SharedHistoryStore> store_;
  HostEventSink sink_;
  ExplorerRecorderSwitches switches_;
  std::vector<std::string> open_;
};

TEST_F(RecorderTest, RecordsAClosedFolderOnceWithAnEvent) {
  auto r = recorder();
  open_ = {"C:\\A", "c:\\a\\"};
  EXPECT_EQ(r.run_round(), 0u);
  open_ = {"c:\\a\\"};  // the same folder is still open in another tab
  EXPECT_EQ(r.run_round(), 0u);
  open_ = {"C:\\B"};  // navigated away
  EXPECT_EQ(r.run_round(), 1u);
  EXPECT_EQ(entries(), (Entries{{"c:\\a\\", d_.clock.now_unix_ms()}}));
  EXPECT_EQ(events(), std::vector<std::string>{R"(reopenHistoryChanged{"action":"record","changed":1})"});
}

TEST_F(RecorderTest, KeepsTheStoredSpellingAndGivesEachFolderANewerTime) {
  auto r = recorder();
  open_ = {"C:\\A", "C:\\B"};
  r.run_round();
  open_ = {};
  EXPECT_EQ(r.run_round(), 2u);
  const Entries first = entries();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].path, "C:\\B");
  EXPECT_EQ(first[0].recorded_at, first[1].recorded_at + 1);

  d_.clock.set_utc(UtcDateTime{1'600'000'000, 0});  // the clock went back
  open_ = {"c:\\a"};
  r.run_round();
  open_ = {};
  r.run_round();
  EXPECT_EQ(entries().front(), (ReopenHistoryEntry{"C:\\A", first[0].recorded_at + 1}));
}

TEST_F(RecorderTest, HonoursExclusionsLimitsMissingFoldersAndShellPlaces) {
  ASSERT_TRUE(kv_set(*store_->lock(), kReopenExclusionsKey,
                     R"([{"path":"C:\\Data","includeChildren":true,"revision":"r1"}])"));
  auto r = recorder();
  switches_.history_limit->store(3);
  open_ = {"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\Data\\x", "C:\\Gone",
           "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"};
  r.run_round();
  open_ = {};
  EXPECT_EQ(r.run_round(), 5u);
  EXPECT_EQ(paths(), (std::vector<std::string>{"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "C:\\D", "C:\\C"}));
  EXPECT_EQ(events().size(), 5u);

  switches_.history_limit->store(0);
  open_ = {"C:\\A"};
  r.run_round();
  open_ = {};
  r.run_round();
  EXPECT_EQ(paths(), std::vector<std::string>{"C:\\A"});
}

TEST_F(RecorderTest, FoldersClosedWhileRecordingIsOffAreNeverRecorded) {
  auto r = recorder();
  open_ = {"C:\\A"};
  r.run_round();
  switches_.recording->store(false);
  open_ = {};
  r.run_round();
  switches_.recording->store(true);
  r.run_round();
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(events().empty());
}

TEST_F(RecorderTest, EndToEndOnTheSimulatedExplorer) {
  ExplorerSnapshot snapshot(d_.access(), d_.clock);
  auto thread = start_explorer_recorder(setup([&] { return snapshot.explorer_windows_with_paths(); }));
  ASSERT_TRUE(thread);
  // Moves time on in small steps until `done` holds: the rounds (every
  // 400 ms) and the snapshot (fresh for a second) follow the manual clock.
  auto run_until = [&](auto done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      d_.clock.advance(50ms);
      std::this_thread::sleep_for(2ms);
    }
  };
  const auto frame = d_.explorer().open_folder("C:\\A");
  run_until([&] { return snapshot.explorer_windows_with_paths().size() == 1; });
  // Another round sees the folder open before it closes.
  run_until([&, start = d_.clock.steady_now()] { return d_.clock.steady_now() - start > 1s; });
  d_.explorer().close_window(frame);
  run_until([&] { return !entries().empty(); });
  thread->stop->store(true);
  d_.clock.advance(400ms);
  thread->thread.join();
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].path, "C:\\A");
  EXPECT_EQ(events(), std::vector<std::string>{R"(reopenHistoryChanged{"action":"record","changed":1})"});
}

}  // namespace
}  // namespace vantrell
