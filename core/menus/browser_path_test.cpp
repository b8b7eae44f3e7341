#include "core/menus/browser_path.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/ui_language.h"

namespace vantrell {
namespace {

const std::string kEmpty = "The folder path cannot be empty.";
const std::string kInvalid = "The folder path contains invalid characters or is too long.";
const std::string kDevice = "The file browser does not support device paths.";
const std::string kUnc = "A UNC path needs a server and share name.";
const std::string kBadName = "The folder path contains an unsupported filename.";
const std::string kAbsolute = "Enter an absolute folder path, such as C:\\Users or \\\\server\\share.";

class BrowserPathTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = swap_ui_language(kUiLanguageEnglish); }
  void TearDown() override { swap_ui_language(previous_); }
  std::uint8_t previous_ = 0;
};

TEST_F(BrowserPathTest, NormalisesOrRefusesWithOneMessage) {
  struct Case {
    std::string input;
    std::string output;  // the path, or the message when `refused`
    bool refused = false;
  };
  const std::vector<Case> cases = {
      {"c:/users/", "C:\\users"},
      {"C:\\", "C:\\"},
      {"c:\\", "C:\\"},
      {"C:\\.", "C:\\"},
      {"C:\\..", "C:\\"},
      {"C:\\a\\..\\..\\b\\.\\c\\", "C:\\b\\c"},
      {"  D:\\Work \t", "D:\\Work"},
      {"//server/share/dir/", "\\\\server\\share\\dir"},
      {"\\\\server\\share\\..", "\\\\server\\share"},
      {"\\\\CON\\CON\\x", "\\\\CON\\CON\\x"},
      {"C:\\COM0", "C:\\COM0"},
      {"C:\\console", "C:\\console"},
      {"", kEmpty, true},
      {" \t ", kEmpty, true},
      {"C:\\a\tb", kInvalid, true},
      {"C:\\a\nb", kInvalid, true},
      {"\\\\?\\C:\\x", kDevice, true},
      {"//./pipe/x", kDevice, true},
      {"\\??\\C:\\x", kDevice, true},
      {"\\\\server", kUnc, true},
      {"\\\\\\server\\share", kUnc, true},
      {"\\\\server.\\share", kUnc, true},
      {"C:\\con.txt", kBadName, true},
      {"C:\\Lpt3", kBadName, true},
      {"C:\\conin$", kBadName, true},
      {"C:\\dir\\name.", kBadName, true},
      {"C:\\a:b", kBadName, true},
      {"C:", kAbsolute, true},
      {"C:folder", kAbsolute, true},
      {"\\folder", kAbsolute, true},
      {"x", kAbsolute, true},
      {"folder\\sub", kAbsolute, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = normalize_browser_folder_path(c.input);
    if (c.refused) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.output);
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(*result, c.output);
    }
  }
}

TEST_F(BrowserPathTest, LengthLimitCountsUtf16Units) {
  const std::string fits = "C:\\" + std::string(32757, 'a');
  EXPECT_TRUE(normalize_browser_folder_path(fits).has_value());
  EXPECT_EQ(normalize_browser_folder_path(fits + "a").error(), kInvalid);
  // A character outside the BMP counts two units.
  const std::string wide = "C:\\" + std::string(32755, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_TRUE(normalize_browser_folder_path(wide).has_value());
  EXPECT_EQ(normalize_browser_folder_path(wide + "a").error(), kInvalid);
}

TEST_F(BrowserPathTest, MessagesFollowTheUiLanguage) {
  swap_ui_language(kUiLanguageChinese);
  EXPECT_EQ(normalize_browser_folder_path("").error(), "目录路径不能为空。");
  EXPECT_EQ(normalize_browser_folder_path("C:").error(), "请输入绝对目录路径，例如 C:\\Users 或 \\\\server\\share。");
}

}  // namespace
}  // namespace vantrell
