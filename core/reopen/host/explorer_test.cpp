#include "core/reopen/host/explorer.h"

#include <gtest/gtest.h>

#include "core/reopen/host/reopen_host_fixture.h"

namespace vantrell {
namespace {

using platform::sim::SimShellWindows;

TEST(LocationUrlToPath, TrimsOtherTextsAndEmptiesRefusedUrls) {
  EXPECT_EQ(location_url_to_path("  FILE:///D:/a  "), "D:\\a");
  EXPECT_EQ(location_url_to_path("file:C:/x"), "");
  EXPECT_EQ(location_url_to_path("  ::{X} "), "::{X}");
  EXPECT_EQ(location_url_to_path(" "), "");
}

TEST(ExplorerBrowser, IsKnownByItsProgramStem) {
  EXPECT_TRUE(is_file_explorer_browser(std::string("C:\\Windows\\EXPLORER.EXE")));
  EXPECT_FALSE(is_file_explorer_browser(std::string("C:\\Program Files\\Browser\\iexplore.exe")));
  EXPECT_FALSE(is_file_explorer_browser(std::nullopt));
}

TEST(PickWindowTab, PrefersTheTabWindowThenTheActiveTab) {
  const std::vector<ExplorerTab> tabs = {{"", 10, 11, false}, {"", 10, 12, true}, {"", 20, 21, false}};
  EXPECT_EQ(pick_window_tab(12, tabs, 0)->tab, 12u);
  EXPECT_EQ(pick_window_tab(20, tabs, 0)->tab, 21u);
  EXPECT_EQ(pick_window_tab(10, tabs, 11)->tab, 11u);
  EXPECT_EQ(pick_window_tab(10, tabs, 0)->tab, 12u);
  EXPECT_FALSE(pick_window_tab(30, tabs, 0));
  EXPECT_FALSE(pick_window_tab(0, tabs, 0));
  // Handles compare by their low 32 bits.
  EXPECT_EQ(pick_window_tab(0xFFFF'FFFF'0000'0014ull, tabs, 0)->tab, 21u);
}

TEST(QueryExplorerWindows, OrdersByStackingWithTheShownTabFirst) {
  testing::ExplorerDesktop d;
  const auto lower = d.explorer().open_window({SimShellWindows::folder("C:\\Users\\x"), SimShellWindows::folder("D:\\b"),
                                               SimShellWindows::folder("D:\\c")});
  const auto tabs = d.explorer().tabs_of(lower);
  d.explorer().show_tab(tabs[1]);
  d.explorer().add_other_browser("C:\\Program Files\\Internet Explorer\\iexplore.exe", "https://example.com/");
  const auto upper = d.explorer().open_window({{"", "This PC", std::nullopt}});

  const auto windows = query_explorer_windows(d.access());
  ASSERT_TRUE(windows) << windows.error().to_string();
  const std::vector<ExplorerWindow> expected = {
      {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "This PC", upper},
      {"D:\\b", "b", lower},
      {"C:\\Users\\x", "x", lower},
      {"D:\\c", "c", lower},
  };
  EXPECT_EQ(*windows, expected);
}

TEST(QueryExplorerWindows, TitlesFallBackToTheFolderNameAndExplorer) {
  testing::ExplorerDesktop d;
  d.explorer().open_window({{"file:///C:/Users/x", "", std::nullopt}});
  d.explorer().open_window({{"file:///C:/", "", std::nullopt}});
  // A virtual folder with an unknown name: the path its folder object reports.
  d.explorer().open_window({{"", "Libraries", std::string(" ::{031E4825-7B94-4DC3-B131-E946B44C8DD5} ")}});
  const auto windows = query_explorer_windows(d.access());
  ASSERT_TRUE(windows);
  ASSERT_EQ(windows->size(), 3u);
  EXPECT_EQ((*windows)[0].path, "::{031E4825-7B94-4DC3-B131-E946B44C8DD5}");
  EXPECT_EQ((*windows)[0].title, "Libraries");
  EXPECT_EQ((*windows)[1].title, "资源管理器");
  EXPECT_EQ((*windows)[2].title, "x");
}

TEST(QueryExplorerWindows, FailsWhenTheCollectionCannotBeRead) {
  testing::ExplorerDesktop d;
  d.explorer().fail_count(platform::kEFail);
  EXPECT_FALSE(query_explorer_windows(d.access()));
  d.explorer().fail_count(std::nullopt);
  d.explorer().fail_co_initialize(platform::kRpcEChangedMode);
  EXPECT_TRUE(query_explorer_windows(d.access()));
  d.explorer().fail_co_initialize(platform::kEOutOfMemory);
  EXPECT_FALSE(query_explorer_windows(d.access()));
}

TEST(NavigateExplorerWindow, GoesToTheFoldersOfFilesAndStripsQuotes) {
  testing::ExplorerDesktop d;
  d.make_folder("C:\\Work");
  (void)d.sim.desktop.fs->write_file("C:\\Work\\a.txt", "x");
  const auto frame = d.explorer().open_window({SimShellWindows::folder("C:\\Users"), SimShellWindows::folder("C:\\")});
  const auto tabs = d.explorer().tabs_of(frame);
  d.explorer().show_tab(tabs[1]);

  EXPECT_TRUE(navigate_explorer_window(d.access(), frame, "  \"C:\\Work\\a.txt\" "));
  EXPECT_EQ(d.explorer().navigations(), std::vector<std::string>{"C:\\Work"});
  // The shown tab moved, the other stayed.
  EXPECT_EQ(d.explorer().location_of(tabs[1])->folder_path, "C:\\Work");
  EXPECT_EQ(d.explorer().location_of(tabs[0])->folder_path, "C:\\Users");
  EXPECT_EQ(d.activated, std::vector<platform::Hwnd>{frame});

  EXPECT_FALSE(navigate_explorer_window(d.access(), frame, "C:\\Missing"));
  EXPECT_TRUE(navigate_explorer_window(d.access(), frame, "shell:::{645FF040-5081-101B-9F08-00AA002F954E}"));
}

TEST(NavigateExplorerWindow, RefusesOtherWindowsAndRefusedNavigations) {
  testing::ExplorerDesktop d;
  d.make_folder("C:\\Work");
  const auto other = d.explorer().open_window({SimShellWindows::folder("C:\\")}, "Notepad");
  EXPECT_FALSE(navigate_explorer_window(d.access(), other, "C:\\Work"));
  EXPECT_TRUE(d.explorer().navigations().empty());

  const auto frame = d.explorer().open_window({SimShellWindows::folder("C:\\")}, "CloverWidgitWin_0");
  d.explorer().set_navigation(SimShellWindows::Navigation::Refuse);
  EXPECT_FALSE(navigate_explorer_window(d.access(), frame, "C:\\Work"));
  EXPECT_TRUE(d.activated.empty());

  auto headless = d.access();
  headless.headless = true;
  d.explorer().set_navigation(SimShellWindows::Navigation::Accept);
  EXPECT_FALSE(navigate_explorer_window(headless, frame, "C:\\Work"));
}

}  // namespace
}  // namespace vantrell
