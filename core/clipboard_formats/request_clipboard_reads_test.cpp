#include "core/clipboard_formats/request_clipboard_reads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"

namespace vantrell {
namespace {

using platform::sim::ProgramCopy;
using platform::sim::ProgramFormat;

class RequestClipboardReadsTest : public ::testing::Test {
 protected:
  RequestClipboardReadsTest() { program_ = desk_.open_program("C:\\Apps\\notepad.exe"); }
  void copy(std::vector<ProgramFormat> formats) {
    desk_.session().program_copy(ProgramCopy{program_.window, std::move(formats)});
  }
  testing::PasteDesktop desk_;
  testing::PasteDesktop::Program program_;
};

TEST_F(RequestClipboardReadsTest, ComposeTakesFilesBeforeThePictureAndAlwaysTheText) {
  const std::vector<std::string> paths = {"C:\\a.txt"};
  copy({ProgramFormat::data(platform::kCfHdrop, platform::encode_dropfiles(paths)), ProgramFormat::text("hello")});
  auto snapshot = read_clipboard_for_compose(desk_.io());
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->file_paths, paths);
  EXPECT_FALSE(snapshot->image_png);
  EXPECT_EQ(snapshot->text, "hello");

  desk_.set_headless(true);
  EXPECT_EQ(*read_clipboard_for_compose(desk_.io()), ClipboardSnapshot{});
  EXPECT_EQ(read_clipboard_text_now(desk_.io()), std::nullopt);
}

TEST_F(RequestClipboardReadsTest, HeldClipboardGivesTheRetryMessage) {
  copy({ProgramFormat::text("hello")});
  desk_.session().fail_next(platform::sim::SimOp::OpenClipboard, 5, 1000);
  std::atomic<bool> done = false;
  std::expected<ClipboardSnapshot, std::string> compose;
  std::expected<std::optional<std::string>, ClipboardTextReadFailed> text;
  std::thread worker([&] {
    compose = read_clipboard_for_compose(desk_.io());
    text = read_clipboard_text_or_error(desk_.io());
    done = true;
  });
  while (!done) {
    desk_.clock().advance(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  worker.join();
  EXPECT_EQ(compose.error(), "暂时无法读取剪贴板，请重试。");
  EXPECT_FALSE(text);
}

TEST_F(RequestClipboardReadsTest, BlankTextIsNoTextAndPathsMustExist) {
  copy({ProgramFormat::text("  \r\n ")});
  EXPECT_EQ(*read_clipboard_text_or_error(desk_.io()), std::nullopt);
  copy({ProgramFormat::text(" two words ")});
  EXPECT_EQ(read_clipboard_text_now(desk_.io()), " two words ");

  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Work\\Reports").has_value());
  copy({ProgramFormat::text("\r\n\"C:\\Work\\Reports\"\r\nmore")});
  EXPECT_EQ(clipboard_text_path(desk_.io()), "C:\\Work\\Reports");
  copy({ProgramFormat::text("C:\\Work\\Missing")});
  EXPECT_EQ(clipboard_text_path(desk_.io()), std::nullopt);
}

}  // namespace
}  // namespace vantrell
