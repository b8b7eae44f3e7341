#include "core/windows/window_labels.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(IsListableWindow, FilterTable) {
  struct Case {
    bool foreground, visible, tool, no_activate;
    const char* class_name;
    const char* title;
    const char* process;
    bool listed;
  };
  const Case cases[] = {
      {true, true, false, true, "C", "Notes", "notes", false},  // no-activate even in front
      {true, false, false, false, "C", "", "notes", true},       // invisible foreground
      {true, true, true, false, "C", "", "notes", true},         // tool window in front
      {false, true, true, false, "C", "Palette", "paint", false},
      {false, true, false, false, "C", " \t", "notes", false},
      {true, true, false, false, "C", " \t", "notes", true},
      {false, true, false, false, "ApplicationFrameWindow", "Settings", "host", false},
      {false, true, false, false, "Windows.UI.Core.CoreWindow", "Start", "shell", false},
      {true, true, false, false, "C", "FloatButtonWindow", "Tovrask", false},
      {false, true, false, false, "C", "Main", "Tovrask", true},
      {false, true, false, false, "C", "FloatButtonWindow", "tovrask", true},
      {false, true, false, false, "C", "Notes", "notes", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_listable_window(c.foreground, c.visible, c.tool, c.no_activate, c.class_name, c.title, c.process),
              c.listed)
        << c.class_name << " / " << c.title << " / " << c.process;
  }
}

TEST(WindowLabels, MarksTitlesAndNames) {
  WindowEntry notes;
  notes.title = "Notes";
  notes.is_foreground = true;
  notes.is_maximized = true;
  EXPECT_EQ(window_menu_label(notes), "【前台】【最大化】Notes");
  notes.is_topmost = true;
  notes.is_minimized = true;
  EXPECT_EQ(window_menu_label(notes), "【前台】【置顶】【最小化】【最大化】Notes");

  WindowEntry folder;
  folder.class_name = "CloverWidgitWin_0";
  for (auto [title, shown] : std::initializer_list<std::pair<const char*, const char*>>{
           {"C:\\Users\\Public\\Documents", "Documents"},
           {"Documents", "Documents"},
           {"\\\\server\\share", "\\\\server\\share"},
           {"C:\\Users\\Public\\", "Public"},
           {"D:\\Projects/Alpha", "Alpha"}}) {
    folder.title = title;
    EXPECT_EQ(window_display_title(folder), shown) << title;
  }
  folder.class_name = "Notepad";
  folder.title = "C:\\Users\\Public\\Documents";
  EXPECT_EQ(window_display_title(folder), "C:\\Users\\Public\\Documents");

  EXPECT_TRUE(is_explorer_process_name("EXPLORER"));
  EXPECT_TRUE(is_explorer_process_name("Explorer"));
  EXPECT_FALSE(is_explorer_process_name("explorer.exe"));

  WindowEntry unknown;
  unknown.process_name = "notes";
  EXPECT_EQ(window_exe_label(unknown), "notes");
  unknown.exe_path = "C:\\";
  EXPECT_EQ(window_exe_label(unknown), "notes");
}

}  // namespace
}  // namespace vantrell
