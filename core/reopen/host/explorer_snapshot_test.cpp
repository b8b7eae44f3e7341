#include "core/reopen/host/explorer_snapshot.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/reopen/host/reopen_host_fixture.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using platform::sim::SimShellWindows;

void wait_for_generation(const ExplorerSnapshot& snapshot, std::uint64_t generation) {
  for (int i = 0; i < 2000 && snapshot.generation() < generation; ++i) std::this_thread::sleep_for(1ms);
}

std::vector<std::string> paths(const std::vector<ExplorerWindow>& windows) {
  std::vector<std::string> out;
  for (const auto& w : windows) out.push_back(w.path);
  return out;
}

TEST(ExplorerSnapshot, ServesAFreshListFromMemory) {
  testing::ExplorerDesktop d;
  d.explorer().open_folder("C:\\A");
  ExplorerSnapshot snapshot(d.access(), d.clock);
  EXPECT_EQ(paths(snapshot.snapshot_explorer_windows()), std::vector<std::string>{"C:\\A"});
  EXPECT_EQ(d.explorer().count_calls(), 1u);

  d.explorer().open_folder("C:\\B");
  d.clock.advance(300ms);
  EXPECT_EQ(paths(snapshot.snapshot_explorer_windows()), std::vector<std::string>{"C:\\A"});
  EXPECT_EQ(d.explorer().count_calls(), 1u);

  d.clock.advance(700ms);
  EXPECT_EQ(paths(snapshot.snapshot_explorer_windows()), (std::vector<std::string>{"C:\\B", "C:\\A"}));
  EXPECT_EQ(d.explorer().count_calls(), 2u);
}

TEST(ExplorerSnapshot, ASlowRefreshAnswersTheOldListAfter250Ms) {
  testing::ExplorerDesktop d;
  d.explorer().open_folder("C:\\A");
  ExplorerSnapshot snapshot(d.access(), d.clock);
  ASSERT_EQ(snapshot.snapshot_explorer_windows().size(), 1u);
  d.explorer().open_folder("C:\\B");
  d.explorer().set_query_delay(600ms);
  d.clock.advance(1s);

  auto first = std::async(std::launch::async, [&] { return snapshot.snapshot_explorer_windows(); });
  d.clock.wait_for_waiters(2);  // the worker sleeps, the caller waits
  d.clock.advance(250ms);
  EXPECT_EQ(first.get().size(), 1u);

  d.clock.advance(100ms);
  auto second = std::async(std::launch::async, [&] { return snapshot.snapshot_explorer_windows(); });
  d.clock.wait_for_waiters(2);
  d.clock.advance(200ms);  // the caller waits on, no second request queued
  EXPECT_EQ(d.explorer().count_calls(), 2u);
  d.clock.advance(50ms);
  (void)second.get();
  wait_for_generation(snapshot, 2);
  EXPECT_EQ(snapshot.snapshot_explorer_windows().size(), 2u);
  EXPECT_EQ(d.explorer().count_calls(), 2u);
}

TEST(ExplorerSnapshot, AFailedRefreshKeepsThePreviousList) {
  testing::ExplorerDesktop d;
  d.explorer().open_folder("C:\\A");
  ExplorerSnapshot snapshot(d.access(), d.clock);
  ASSERT_EQ(snapshot.snapshot_explorer_windows().size(), 1u);
  d.explorer().fail_count(platform::kEFail);
  d.clock.advance(1s);
  EXPECT_EQ(paths(snapshot.snapshot_explorer_windows()), std::vector<std::string>{"C:\\A"});
  EXPECT_EQ(snapshot.generation(), 2u);
}

TEST(ExplorerSnapshot, ListsFilterBlankMissingAndRepeatedFolders) {
  testing::ExplorerDesktop d;
  d.make_folder("C:\\A");
  (void)d.sim.desktop.fs->write_file("C:\\file.txt", "x");
  ExplorerSnapshot snapshot(d.access(), d.clock, [] {
    return Result<std::vector<ExplorerWindow>>(std::vector<ExplorerWindow>{
        {"C:\\A", "A", 1},
        {"c:\\a", "a", 2},
        {"C:\\Gone", "Gone", 3},
        {"  ", "", 4},
        {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "This PC", 5},
        {"C:\\file.txt", "file.txt", 6},
    });
  });
  EXPECT_EQ(paths(snapshot.list_open_explorer_folders()),
            (std::vector<std::string>{"C:\\A", "c:\\a", "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
                                      "C:\\file.txt"}));
  EXPECT_EQ(snapshot.explorer_windows_with_paths().size(), 5u);
  EXPECT_EQ(snapshot.list_opened_folder_paths(), std::vector<std::string>{"C:\\A"});
}

TEST(ExplorerSnapshot, HeadlessListsAreEmptyWithoutAWorker) {
  testing::ExplorerDesktop d;
  d.explorer().open_folder("C:\\A");
  auto access = d.access();
  access.headless = true;
  ExplorerSnapshot snapshot(access, d.clock);
  EXPECT_TRUE(snapshot.list_open_explorer_folders().empty());
  EXPECT_TRUE(snapshot.explorer_windows_with_paths().empty());
  EXPECT_TRUE(snapshot.list_opened_folder_paths().empty());
  EXPECT_EQ(d.explorer().count_calls(), 0u);
}

TEST(ExplorerWindowValue, CarriesPathAndSignedHandle) {
  const json::Value value = explorer_window_value({"C:\\A", "A", 0x1234});
  EXPECT_EQ(*value.as_object()->find("path")->as_string(), "C:\\A");
  EXPECT_EQ(*value.as_object()->find("windowHandle"), json::Value(std::int64_t{0x1234}));
}

}  // namespace
}  // namespace vantrell
