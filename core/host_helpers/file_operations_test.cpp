#include "core/host_helpers/file_operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/json/json_writer.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

class FileOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs().create_directory_all("C:\\Temp"));
    ASSERT_TRUE(fs().write_file("C:\\Temp\\a.txt", "a"));
    shell()->clear_calls();
  }
  platform::FileSystem& fs() { return desktop_.fs(); }
  std::shared_ptr<platform::sim::SimShell> shell() {
    return std::dynamic_pointer_cast<platform::sim::SimShell>(desktop_.desktop().shell);
  }
  const DesktopIo& io() { return desktop_.io(); }

  testing::PasteDesktop desktop_;
};

TEST_F(FileOperationsTest, ParseLocalPathTable) {
  struct Case {
    std::string input;
    std::string expected;  // the path, or the message
    bool ok;
  };
  const Case cases[] = {
      {"   ", std::string(kEmptyPathMessage), false},
      {"folder\\file.txt", std::string(kNotAbsoluteMessage), false},
      {"D:file.txt", std::string(kNotAbsoluteMessage), false},
      {"\\Temp\\a.txt", std::string(kNotAbsoluteMessage), false},
      {"D:\\a\\..\\b.txt", "D:\\b.txt", true},
      {"  C:\\Temp\\a.txt ", "C:\\Temp\\a.txt", true},
      {"FILE:///C:/Temp/a.txt", "C:\\Temp\\a.txt", true},
      {"file:///C:/Temp%2fa.txt", std::string(kBadFileUrlMessage), false},
      {"\\\\.\\PhysicalDrive0", std::string(kDevicePathMessage), false},
      {"\\\\?\\globalroot\\Device\\HarddiskVolume1", std::string(kDevicePathMessage), false},
      {std::string("C:\\a\0b", 6), std::string(kNulPathMessage), false},
      {"\\\\?\\C:\\Temp\\a.txt", "\\\\?\\C:\\Temp\\a.txt", true},
  };
  for (const Case& c : cases) {
    const auto result = parse_local_path(fs(), c.input);
    ASSERT_EQ(result.has_value(), c.ok) << c.input;
    EXPECT_EQ(c.ok ? *result : result.error(), c.expected) << c.input;
  }
}

TEST_F(FileOperationsTest, OpenTargetsAndWebUris) {
  EXPECT_EQ(*resolve_open_target(fs(), " https://example.com/x "), "https://example.com/x");
  EXPECT_EQ(*resolve_open_target(fs(), "shell:Downloads"), "shell:Downloads");
  EXPECT_EQ(*resolve_open_target(fs(), "C:\\Temp\\a.txt"), "C:\\Temp\\a.txt");
  EXPECT_EQ(resolve_open_target(fs(), "C:\\nothing-here").error(), "路径不存在或无法访问：C:\\nothing-here");
  EXPECT_EQ(resolve_open_target(fs(), "").error(), kEmptyOpenTargetMessage);

  struct Case {
    std::string input;
    std::string expected;
    bool ok;
  };
  const Case uris[] = {
      {"MAILTO:Someone@Example.com", "mailto:Someone@Example.com", true},
      {"mailto:", std::string(kNotAbsoluteUriMessage), false},
      {"http:example.com", std::string(kNotAbsoluteUriMessage), false},
      {" https://example.com ", "https://example.com", true},
      {"ftp://example.com", std::string(kUnsupportedSchemeMessage), false},
      {"example", std::string(kNotAbsoluteUriMessage), false},
      {"  ", std::string(kEmptyUriMessage), false},
  };
  for (const Case& c : uris) {
    const auto result = validate_web_uri(c.input);
    ASSERT_EQ(result.has_value(), c.ok) << c.input;
    EXPECT_EQ(c.ok ? *result : result.error(), c.expected) << c.input;
  }
}

TEST_F(FileOperationsTest, ShellOpenUsesTheShellWithFixedFlagsAndHeadlessActsNot) {
  ASSERT_TRUE(shell_open(io(), "C:\\Temp"));
  auto calls = shell()->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.file, "C:\\Temp");
  EXPECT_EQ(calls[0].request.verb, "");
  EXPECT_EQ(calls[0].request.mask, platform::kSeeMaskNoAsync | platform::kSeeMaskFlagNoUi);
  EXPECT_EQ(shell()->com_depth(), 0);

  shell()->push_shell_result({2, platform::kErrorFileNotFound});
  const auto failed = shell_open(io(), "https://example.com");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("无法打开“https://example.com”：")) << failed.error();

  shell()->fail_next_co_initialize(platform::kEFail);
  EXPECT_TRUE(shell_open(io(), "C:\\Temp").error().starts_with("无法初始化打开操作："));

  shell()->clear_calls();
  desktop_.set_headless(true);
  EXPECT_TRUE(shell_open(io(), "C:\\Temp"));
  EXPECT_EQ(shell_open(io(), "").error(), kEmptyOpenTargetMessage);
  EXPECT_TRUE(run_shell_verb(io(), "relative", "properties"));  // before its checks
  EXPECT_TRUE(shell()->calls().empty());
}

TEST_F(FileOperationsTest, ShellVerbCarriesTheVerbAndItsFailureText) {
  ASSERT_TRUE(run_shell_verb(io(), "C:\\Temp\\a.txt", "properties"));
  EXPECT_EQ(shell()->calls().back().request.verb, "properties");
  EXPECT_EQ(shell()->calls().back().request.show, platform::kSwShow);
  EXPECT_TRUE(run_shell_verb(io(), "  ", "cut"));
  EXPECT_EQ(run_shell_verb(io(), "a.txt", "cut").error(), kNotAbsoluteMessage);
  shell()->push_shell_result({0, platform::kErrorAccessDenied});
  EXPECT_TRUE(run_shell_verb(io(), "C:\\Temp\\a.txt", "openas").error().starts_with(
      "无法执行文件操作“openas”（C:\\Temp\\a.txt）："));
}

TEST_F(FileOperationsTest, RecyclingMovesToTheBinAndAMissingPathCallsNothing) {
  ASSERT_TRUE(delete_to_recycle_bin(io(), "C:\\Temp\\missing.txt"));
  EXPECT_TRUE(shell()->calls().empty());

  ASSERT_TRUE(delete_to_recycle_bin(io(), "C:\\Temp\\a.txt"));
  EXPECT_FALSE(fs().exists("C:\\Temp\\a.txt"));
  const auto calls = shell()->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file_operation.operation, platform::kFoDelete);
  EXPECT_EQ(calls[0].file_operation.flags, platform::kFofAllowUndo | platform::kFofNoConfirmation);
  EXPECT_EQ(calls[0].file_operation.sources, std::vector<std::string>{"C:\\Temp\\a.txt"});
  const auto bin = fs().list_directory(shell()->recycle_folder());
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->size(), 1u);

  ASSERT_TRUE(fs().write_file("C:\\Temp\\b.txt", "b"));
  shell()->fail_next_file_operation(0x78);
  EXPECT_EQ(delete_to_recycle_bin(io(), "C:\\Temp\\b.txt").error(), "无法删除到回收站（120）");
  EXPECT_TRUE(fs().exists("C:\\Temp\\b.txt"));
}

TEST_F(FileOperationsTest, MoveIntoFolderReplacesAndRefusesARoot) {
  ASSERT_TRUE(fs().create_directory_all("C:\\Dest"));
  ASSERT_TRUE(fs().write_file("C:\\Dest\\a.txt", "old"));
  ASSERT_TRUE(move_into_folder(io(), "C:\\Temp\\a.txt", "C:\\Dest"));
  EXPECT_EQ(*fs().read_file("C:\\Dest\\a.txt"), "a");
  EXPECT_EQ(move_into_folder(io(), "C:\\", "C:\\Dest").error(), kNoFileNameMessage);
  EXPECT_TRUE(move_into_folder(io(), "C:\\Temp\\gone.txt", "C:\\Dest").error().starts_with("移动失败："));
}

TEST_F(FileOperationsTest, OpenWithProgramChecksBothPathsAndStartsOneArgument) {
  EXPECT_EQ(open_with_program(io(), "C:\\Tools\\none.exe", "C:\\Temp\\a.txt").error(),
            "程序不存在或无法访问：C:\\Tools\\none.exe");
  ASSERT_TRUE(fs().create_directory_all("C:\\Tools"));
  ASSERT_TRUE(fs().write_file("C:\\Tools\\viewer.exe", "x"));
  EXPECT_EQ(open_with_program(io(), "C:\\Tools\\viewer.exe", "C:\\Temp\\nope.txt").error(),
            "路径不存在或无法访问：C:\\Temp\\nope.txt");
  ASSERT_TRUE(open_with_program(io(), "C:\\Tools\\viewer.exe", "C:\\Temp\\a.txt"));
}

TEST_F(FileOperationsTest, QuotedPathsStatusAndPreviewableImages) {
  EXPECT_EQ(quoted_path_text("C:\\a \"b\""), "\"C:\\\\a \\\"b\\\"\"");
  EXPECT_EQ(json::json_to_vec(path_status_json(fs(), "rel\\x")), "{\"ok\":false,\"exists\":false}");
  EXPECT_EQ(json::json_to_vec(path_status_json(fs(), "C:\\Temp\\a.txt")), "{\"ok\":true,\"exists\":true}");
  EXPECT_EQ(json::json_to_vec(path_status_json(fs(), "C:\\Temp\\z.txt")), "{\"ok\":true,\"exists\":false}");

  ASSERT_TRUE(fs().write_file("C:\\Temp\\empty.png", ""));
  ASSERT_TRUE(fs().write_file("C:\\Temp\\.png", "x"));
  ASSERT_TRUE(fs().write_file("C:\\Temp\\p.tiff", "x"));
  ASSERT_TRUE(fs().write_file("C:\\Temp\\P.PNG", "x"));
  ASSERT_TRUE(fs().write_file("C:\\Temp\\big.jpg", std::string(kMaxReferencedImageBytes + 1, 'x')));
  EXPECT_FALSE(previewable_image_path(fs(), "C:\\Temp\\empty.png"));
  EXPECT_FALSE(previewable_image_path(fs(), "C:\\Temp\\.png"));
  EXPECT_FALSE(previewable_image_path(fs(), "C:\\Temp\\p.tiff"));
  EXPECT_FALSE(previewable_image_path(fs(), "C:\\Temp\\big.jpg"));
  EXPECT_EQ(previewable_image_path(fs(), "file:///C:/Temp/P.PNG"), "C:\\Temp\\P.PNG");
  EXPECT_EQ(image_mime_for_path("x.JPEG"), "image/jpeg");
  EXPECT_EQ(image_mime_for_path("x.svg"), "application/octet-stream");
}

}  // namespace
}  // namespace vantrell
