#include "core/menus/host/file_browser_state.h"

#include <gtest/gtest.h>

#include "core/host/external_open.h"
#include "core/host/host_test_support.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {
namespace {

class FileBrowserStateTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostRegistrations r;
    register_paste_host(r);
    register_file_browser_state(r);
    host_ = open(std::move(r));
    set_external_opener(host_, [this](std::string_view target) -> TextResult {
      opened_.emplace_back(target);
      return {};
    });
  }
  std::vector<int> browser_commands() {
    auto state = lock_host_state(*host_.shared);
    std::vector<int> out;
    for (const auto& queued : state->parts.find<SurfaceCommandState>()->queue) {
      const int code = static_cast<int>(queued.command.code);
      if (code == 24 || code == 25) out.push_back(code);
    }
    return out;
  }

  Host host_;
  std::vector<std::string> opened_;
};

TEST_F(FileBrowserStateTest, OpensQueueOneShowAndResetOneHide) {
  ASSERT_TRUE(open_native_file_browser(host_, "C:\\Users"));
  ASSERT_TRUE(open_native_file_browser(host_, "  "));
  ASSERT_TRUE(open_native_file_browser(host_, "c:/users/tester/"));
  EXPECT_EQ(browser_commands(), std::vector<int>{24});
  FileBrowserTarget target = get_file_browser_target(host_);
  EXPECT_TRUE(target.active);
  EXPECT_EQ(target.path, "C:\\users\\tester");
  EXPECT_EQ(target.generation, 3u);

  EXPECT_FALSE(open_native_file_browser(host_, "relative\\path"));
  EXPECT_EQ(get_file_browser_target(host_).generation, 3u);

  file_browser_state_reset(host_);
  EXPECT_EQ(browser_commands(), std::vector<int>{25});
  EXPECT_FALSE(get_file_browser_target(host_).active);

  set_file_browser_window(host_, 7);
  const std::uint64_t generation = get_file_browser_target(host_).generation;
  set_file_browser_window(host_, 7);
  EXPECT_EQ(get_file_browser_target(host_).generation, generation);
}

TEST_F(FileBrowserStateTest, FileOpenRequestsAreSingleUseAndGoStale) {
  EXPECT_EQ(begin_file_open(host_).error(), "文件打开操作已取消。");
  ASSERT_TRUE(fs().write_file("C:\\Users\\tester\\report.docx", "x"));
  ASSERT_TRUE(open_native_file_browser(host_, "C:\\Users\\tester"));
  set_file_browser_window(host_, 42);
  ASSERT_TRUE(open_native_file_browser(host_, "C:\\Users\\tester"));

  auto request = begin_file_open(host_);
  ASSERT_TRUE(request);
  EXPECT_EQ(open_file_from_browser(host_, "C:\\Users\\tester\\missing.txt", *request).error(),
            "无法打开文件：The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(open_file_from_browser(host_, "C:\\Users\\tester\\report.docx", *request).error(), "文件打开操作已处理。");

  auto folder = begin_file_open(host_);
  ASSERT_TRUE(folder);
  EXPECT_EQ(open_file_from_browser(host_, "C:\\Users", *folder).error(), "请在浏览栏中打开此目录。");

  auto good = begin_file_open(host_);
  ASSERT_TRUE(good);
  ASSERT_TRUE(open_file_from_browser(host_, "c:/users/tester/report.docx", *good));
  EXPECT_EQ(opened_, std::vector<std::string>{"C:\\users\\tester\\report.docx"});

  auto stale = begin_file_open(host_);
  ASSERT_TRUE(stale);
  ASSERT_TRUE(open_native_file_browser(host_, "C:\\Users"));
  EXPECT_EQ(open_file_from_browser(host_, "C:\\Users\\tester\\report.docx", *stale).error(), "文件打开操作已取消。");
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
}  // namespace vantrell
