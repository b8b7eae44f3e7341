#include "core/windows/exe_description.h"

#include <gtest/gtest.h>

#include "core/windows/foreign_windows_fixture.h"
#include "platform/sim/sim_version_info.h"

namespace vantrell {
namespace {

namespace p = platform;
using p::sim::SimVersionResource;
using p::sim::VersionOp;

class ExeDescriptionTest : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  p::sim::SimVersionInfo& versions() { return *sim.version_info; }
  ExeDescriptionCache cache;
};

TEST_F(ExeDescriptionTest, TriesTheResourceTranslationsThenTheFixedOnes) {
  versions().set_resource("C:\\Apps\\german.exe",
                          {{{0x0407, 0x04E4}}, {{"\\StringFileInfo\\040704e4\\FileDescription", u"Rechner"}}});
  versions().set_resource("C:\\Apps\\plain.exe", {{}, {{"\\StringFileInfo\\040904b0\\FileDescription", u"Plain App"}}});
  versions().set_resource("C:\\Apps\\chinese.exe",
                          {{{0x0409, 0x04B0}},
                           {{"\\StringFileInfo\\040904b0\\FileDescription", u"   "},
                            {"\\StringFileInfo\\080404b0\\FileDescription", u" 记事本\0tail"}}});
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\german.exe", "german"), "Rechner");
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\plain.exe", "plain"), "Plain App");
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\chinese.exe", "chinese"), "记事本");
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\none.exe", "none"), "none");
  EXPECT_EQ(exe_description(context, cache, "", "empty"), "empty");
  EXPECT_EQ(cache.size(), 4u);
}

TEST_F(ExeDescriptionTest, CachesByPathIgnoringCaseWhateverTheFallback) {
  versions().set_resource("C:\\Apps\\tool.exe", {{}, {{"\\StringFileInfo\\040904b0\\FileDescription", u"Tool"}}});
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\tool.exe", "a"), "Tool");
  const int reads = versions().call_count(VersionOp::Size);
  EXPECT_EQ(exe_description(context, cache, "c:\\APPS\\TOOL.EXE", "b"), "Tool");
  EXPECT_EQ(versions().call_count(VersionOp::Size), reads);
}

TEST_F(ExeDescriptionTest, EveryVersionCallFailureFallsBack) {
  versions().set_resource("C:\\Apps\\tool.exe", {{}, {{"\\StringFileInfo\\040904b0\\FileDescription", u"Tool"}}});
  for (VersionOp op : {VersionOp::Size, VersionOp::Read}) {
    ExeDescriptionCache fresh;
    versions().failures().fail_next(op, 1);
    EXPECT_EQ(exe_description(context, fresh, "C:\\Apps\\tool.exe", "tool"), "tool");
  }
  ExeDescriptionCache fresh;
  versions().failures().fail_next(VersionOp::Query, 1, 3);  // translation table and both fixed pairs
  EXPECT_EQ(exe_description(context, fresh, "C:\\Apps\\tool.exe", "tool"), "tool");
}

TEST_F(ExeDescriptionTest, HeadlessKeepsTheFallbackForTheProcessLife) {
  versions().set_resource("C:\\Apps\\tool.exe", {{}, {{"\\StringFileInfo\\040904b0\\FileDescription", u"Tool"}}});
  headless = true;
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\tool.exe", "tool"), "tool");
  headless = false;
  EXPECT_EQ(exe_description(context, cache, "C:\\Apps\\tool.exe", "other"), "tool");
  EXPECT_EQ(versions().call_count(VersionOp::Size), 0);
}

TEST_F(ExeDescriptionTest, EmptiedWhenFull) {
  for (int i = 0; i < 257; ++i) exe_description(context, cache, "C:\\p" + std::to_string(i) + ".exe", "x");
  EXPECT_EQ(cache.size(), 257u);
  exe_description(context, cache, "C:\\next.exe", "x");
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(ExeDescriptionTest, WindowDescriptionFromItsProcess) {
  const p::Hwnd plain = window("C:\\Apps\\plain.exe", "Plain");
  EXPECT_EQ(window_exe_description(context, cache, plain), "plain");
  const p::Hwnd locked = window("C:\\Apps\\locked.exe", "Locked");
  sim.processes->make_inaccessible(session().window_thread_process(locked).process_id);
  EXPECT_EQ(window_exe_description(context, cache, locked), std::nullopt);
}

}  // namespace
}  // namespace vantrell
