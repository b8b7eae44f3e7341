#include "core/reopen/host/recent_files.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/reopen/host/reopen_host_fixture.h"
#include "platform/sim/sim_shell_links.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

class RecentFilesTest : public ::testing::Test {
 protected:
  RecentFilesTest() {
    d_.make_folder(kRecent);
    d_.make_folder("C:\\Docs");
  }
  // A shortcut written now (one second of file time after the previous one).
  void shortcut(const std::string& name, const std::string& target) {
    ASSERT_TRUE(platform::sim::write_sim_shortcut(fs(), std::string(kRecent) + "\\" + name, target));
    std::this_thread::sleep_for(10ms);  // distinct write times, newest last
  }
  platform::FileSystem& fs() { return *d_.sim.desktop.fs; }
  platform::ShellLinks& links() { return *d_.sim.desktop.shell_links; }

  static constexpr const char* kRecent = "C:\\Users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Recent";
  testing::ExplorerDesktop d_;
};

TEST_F(RecentFilesTest, ListsDistinctExistingTargetsNewestFirst) {
  (void)fs().write_file("C:\\Docs\\a.txt", "a");
  (void)fs().write_file("C:\\Docs\\b.txt", "b");
  shortcut("a.lnk", "C:\\Docs\\a.txt");
  shortcut("gone.lnk", "C:\\Docs\\gone.txt");
  shortcut("b.LNK", "C:\\Docs\\b.txt");
  shortcut("a-again.lnk", "C:\\DOCS\\A.TXT");
  shortcut("note.txt", "C:\\Docs\\b.txt");  // the newest, and no shortcut name
  EXPECT_EQ(list_recent_files(fs(), links(), kRecent, 50, 120),
            (std::vector<std::string>{"C:\\DOCS\\A.TXT", "C:\\Docs\\b.txt"}));
  EXPECT_EQ(list_recent_files(fs(), links(), kRecent, 1, 120), std::vector<std::string>{"C:\\DOCS\\A.TXT"});
  // The non-shortcut file uses up one of the examined entries.
  EXPECT_EQ(list_recent_files(fs(), links(), kRecent, 50, 2), std::vector<std::string>{"C:\\DOCS\\A.TXT"});
  EXPECT_TRUE(list_recent_files(fs(), links(), "C:\\Nowhere", 50, 120).empty());
  EXPECT_TRUE(list_recent_files(fs(), links(), kRecent, 0, 120).empty());
}

TEST_F(RecentFilesTest, TheCacheRefreshesWhenOlderThan180Seconds) {
  (void)fs().write_file("C:\\Docs\\a.txt", "a");
  shortcut("a.lnk", "C:\\Docs\\a.txt");
  RecentFilesSource source(d_.sim.desktop.fs, d_.sim.desktop.shell_links, d_.clock, kRecent);
  EXPECT_TRUE(source.recent_files_snapshot().empty());
  source.wait_for_recent_files(5s);
  for (int i = 0; i < 500 && source.recent_files_snapshot().empty(); ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(source.recent_files_snapshot(), std::vector<std::string>{"C:\\Docs\\a.txt"});

  (void)fs().write_file("C:\\Docs\\b.txt", "b");
  shortcut("b.lnk", "C:\\Docs\\b.txt");
  d_.clock.advance(180s);
  EXPECT_EQ(source.recent_files_snapshot().size(), 1u);  // exactly 180 s is still fresh
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(source.recent_files_snapshot().size(), 1u);
  d_.clock.advance(1s);
  EXPECT_EQ(source.recent_files_snapshot().size(), 1u);  // the old list, and a refresh starts
  for (int i = 0; i < 500 && source.recent_files_snapshot().size() < 2; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(source.recent_files_snapshot(), (std::vector<std::string>{"C:\\Docs\\b.txt", "C:\\Docs\\a.txt"}));
}

TEST(RecentFolderPath, JoinsAppDataOrStaysRelative) {
  EXPECT_EQ(recent_folder_path(std::string("C:\\Users\\x\\AppData\\Roaming")),
            "C:\\Users\\x\\AppData\\Roaming\\Microsoft/Windows/Recent");
  EXPECT_EQ(recent_folder_path(std::nullopt), "Microsoft/Windows/Recent");
}

}  // namespace
}  // namespace vantrell
