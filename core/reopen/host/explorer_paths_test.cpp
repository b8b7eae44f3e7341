#include "core/reopen/host/explorer_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/reopen/host/reopen_host_fixture.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

std::vector<std::string> paths(const std::vector<SortableFileEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.path);
  return out;
}

TEST(ExplorerPaths, SortsStablyByNameOrNewestTime) {
  using T = SortableFileEntry::Times;
  const std::vector<SortableFileEntry> entries = {
      {"C:\\x\\Cat", T{1, 1, 200'000'000'000'000'000ull}},
      {"C:\\x\\bat", std::nullopt},
      {"C:\\x\\cat", T{3, 3, 150'000'000'000'000'000ull}},
      {"C:\\x\\", T{2, 2, 100'000'000'000'000'000ull}},
  };
  EXPECT_EQ(paths(sort_file_entries(entries, 0)), paths(entries));
  EXPECT_EQ(paths(sort_file_entries(entries, 1)),
            (std::vector<std::string>{"C:\\x\\", "C:\\x\\bat", "C:\\x\\Cat", "C:\\x\\cat"}));
  EXPECT_EQ(paths(sort_file_entries(entries, 4)),
            (std::vector<std::string>{"C:\\x\\Cat", "C:\\x\\cat", "C:\\x\\bat", "C:\\x\\"}));
  EXPECT_EQ(paths(sort_file_entries(entries, 2)),
            (std::vector<std::string>{"C:\\x\\bat", "C:\\x\\cat", "C:\\x\\", "C:\\x\\Cat"}));
}

TEST(ExplorerPaths, SelectArgumentsAndDriveRoots) {
  testing::ExplorerDesktop d;
  d.make_folder("C:\\Work");
  (void)d.sim.desktop.fs->write_file("C:\\Work\\a.txt", "x");
  platform::FileSystem& fs = *d.sim.desktop.fs;
  EXPECT_EQ(explorer_select_argument(fs, "C:\\Work  "), "\"C:\\Work\"");
  EXPECT_EQ(explorer_select_argument(fs, "C:\\Work\\a.txt"), "/select,\"C:\\Work\\a.txt\"");
  EXPECT_FALSE(explorer_select_argument(fs, "C:\\Missing"));
  EXPECT_FALSE(explorer_select_argument(fs, "  "));
  EXPECT_TRUE(reveal_in_explorer(d.sim.desktop, false, "C:\\Work\\a.txt"));
  EXPECT_TRUE(reveal_in_explorer(d.sim.desktop, false, "C:\\Missing"));
  EXPECT_TRUE(reveal_in_explorer(d.sim.desktop, true, "C:\\Work"));
  const auto calls = d.sim.shell->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.file, "explorer.exe");
  EXPECT_EQ(calls[0].request.parameters, "/select,\"C:\\Work\\a.txt\"");
  d.sim.shell->set_shell_result({2, 2});
  EXPECT_FALSE(reveal_in_explorer(d.sim.desktop, false, "C:\\Work"));
  const auto roots = logical_drive_roots(fs);
  EXPECT_NE(std::ranges::find(roots, "C:\\"), roots.end());
}

}  // namespace
}  // namespace vantrell
