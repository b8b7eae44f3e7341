#include "core/clipboard_formats/capture_exclusion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/clipboard_formats/process_name.h"

namespace vantrell {
namespace {

TEST(CaptureExclusion, NamesMatchByKeyAndCase) {
  for (const char* name : {"notepad.exe", "Notepad.exe", "NOTEPAD.EXE", "notepad.exe.exe", " notepad "}) {
    EXPECT_TRUE(is_process_excluded(name, "notepad")) << name;
  }
  EXPECT_FALSE(is_process_excluded("notepad.Exe", "notepad"));
  EXPECT_FALSE(is_process_excluded("", "notepad"));
  EXPECT_FALSE(is_process_excluded("notepad.exe", " \t "));
  EXPECT_TRUE(is_process_excluded("qq.exe", "WeChat.exe;  qq  ,notepad"));
}

TEST(CaptureExclusion, ListSplitsAtAllFourSeparators) {
  EXPECT_THAT(parse_name_list("a,,b\uFF1Bc"), ::testing::ElementsAre("a", "b", "c"));
  EXPECT_THAT(parse_name_list("WeChat.exe; qq ,notepad"), ::testing::ElementsAre("WeChat.exe", " qq ", "notepad"));
}

TEST(ProcessName, KeyAndNormalForm) {
  EXPECT_EQ(process_name_key("  WeChat.exe "), "WeChat");
  EXPECT_EQ(process_name_key("x.exe.EXE"), "x.exe");
  EXPECT_EQ(normalize_process_exe_name(" chrome "), "chrome.exe");
  EXPECT_EQ(normalize_process_exe_name("Chrome.EXE"), "Chrome.EXE");
  EXPECT_EQ(normalize_process_exe_name("  "), "");
}

}  // namespace
}  // namespace vantrell
