#include "core/search/host/background_image.h"

#include <gtest/gtest.h>

#include "core/base/sha256.h"
#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell::search {
namespace {

constexpr std::string_view kRoot = "C:\\data";
const PickerSession kValid = [] { return PickerCheck{}; };

class BackgroundImageTest : public ::testing::Test {
 protected:
  platform::FileSystem& fs() { return desk_.fs(); }
  void write(const std::string& path, std::string_view bytes) { ASSERT_TRUE(fs().write_file(path, bytes).has_value()); }
  std::vector<std::string> staged_names() {
    std::vector<std::string> names;
    if (auto list = fs().list_directory("C:\\data\\WindowBackground")) {
      for (const auto& entry : *list) names.push_back(entry.name);
    }
    return names;
  }

  testing::PasteDesktop desk_;
};

TEST_F(BackgroundImageTest, StagesUnderTheDigestWithALowerCaseExtension) {
  (void)fs().create_directory_all("C:\\pics");
  write("C:\\pics\\Photo.PNG", "png bytes");
  const auto staged = import_background_image(fs(), kRoot, "C:\\pics\\Photo.PNG", kValid);
  ASSERT_TRUE(staged.has_value()) << staged.error();
  EXPECT_EQ(*staged, "C:\\data\\WindowBackground\\" + sha256_hex(std::string_view("png bytes")) + ".png");
  EXPECT_EQ(fs().read_file(*staged).value(), "png bytes");

  // The same image again: the same path, and the staged file is not rewritten.
  write(*staged, "png bytes");
  const auto again = import_background_image(fs(), kRoot, "C:\\pics\\Photo.PNG", kValid);
  EXPECT_EQ(again, staged);
  EXPECT_EQ(staged_names().size(), 1u);
}

TEST_F(BackgroundImageTest, RefusedSources) {
  (void)fs().create_directory_all("C:\\pics\\folder.png");
  write("C:\\pics\\.png", "x");
  write("C:\\pics\\noext", "x");
  write("C:\\pics\\a.jpe", "x");
  write("C:\\pics\\empty.png", "");
  struct Case {
    const char* path;
    const char* error;
  };
  for (const Case& c : {Case{"C:\\pics\\.png", "Unsupported image type."}, Case{"C:\\pics\\noext", "Unsupported image type."},
                        Case{"C:\\pics\\a.jpe", "Unsupported image type."},
                        Case{"C:\\pics\\folder.png", "Failed to copy background image to app data folder."},
                        Case{"C:\\pics\\missing.png", "Failed to copy background image to app data folder."},
                        Case{"C:\\pics\\empty.png", "Failed to stage background image."}}) {
    EXPECT_EQ(import_background_image(fs(), kRoot, c.path, kValid).error(), c.error) << c.path;
  }
  EXPECT_TRUE(staged_names().empty());
  EXPECT_EQ(stage_background_image(fs(), kRoot, "", ".png", kValid).error(), "Failed to stage background image.");
  EXPECT_EQ(stage_background_image(fs(), kRoot, "x", "tiff", kValid).error(), "Unsupported image type.");
  EXPECT_TRUE(stage_background_image(fs(), kRoot, "x", "GIF", kValid).value().ends_with(".gif"));
}

TEST_F(BackgroundImageTest, AFileAlreadyInsideTheFolderIsAnsweredUnchanged) {
  (void)fs().create_directory_all("C:\\data\\WindowBackground");
  write("C:\\data\\WindowBackground\\Mine.jpg", "abc");
  EXPECT_EQ(import_background_image(fs(), kRoot, "c:/DATA/windowbackground/Mine.jpg", kValid).value(),
            "c:/DATA/windowbackground/Mine.jpg");
  EXPECT_EQ(staged_names(), (std::vector<std::string>{"Mine.jpg"}));
}

TEST_F(BackgroundImageTest, ClosingTheWindowDuringTheImportAnswersTheExpiryText) {
  (void)fs().create_directory_all("C:\\pics");
  write("C:\\pics\\a.png", "abc");
  for (int allowed = 0; allowed < 6; ++allowed) {
    int calls = 0;
    const PickerSession closing = [&]() -> PickerCheck {
      if (calls++ < allowed) return {};
      return std::unexpected(std::string(kPickerSessionExpired));
    };
    const auto answer = import_background_image(fs(), kRoot, "C:\\pics\\a.png", closing);
    if (answer) {
      EXPECT_GE(allowed, 5);
    } else {
      EXPECT_EQ(answer.error(), "文件选择会话已失效，已停止选择。") << allowed;
    }
  }
}

TEST_F(BackgroundImageTest, AWriteFailureMidCopyLeavesNoFileUnderTheDigestName) {
  (void)fs().create_directory_all("C:\\pics");
  std::string big(200 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  write("C:\\pics\\big.webp", big);
  const std::string target = "C:\\data\\WindowBackground\\" + sha256_hex(std::string_view(big)) + ".webp";

  fs().failures().fail_nth(platform::FsOp::Write, 2, platform::kErrorDiskFull);
  const auto failed = import_background_image(fs(), kRoot, "C:\\pics\\big.webp", kValid);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), platform::Win32Error(platform::kErrorDiskFull).text());
  EXPECT_FALSE(fs().exists(target));
  EXPECT_TRUE(staged_names().empty());  // the temporary file is gone too

  const auto next = import_background_image(fs(), kRoot, "C:\\pics\\big.webp", kValid);
  ASSERT_EQ(next.value(), target);
  EXPECT_EQ(fs().read_file(target).value(), big);
}

}  // namespace
}  // namespace vantrell::search
