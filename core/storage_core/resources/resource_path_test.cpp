#include "core/storage_core/resources/resource_path.h"

#include <gtest/gtest.h>

#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

using testing::code_of;

struct PathCase {
  std::string input;
  std::string expected;  // the path, or the code word
};

std::string outcome(const Result<std::string>& result) { return result ? *result : result.error().message; }

TEST(ResourcePath, NormalizesAbsolutePathsAndRefusesEverythingElse) {
  const PathCase cases[] = {
      {"c:/Root//Image/./a.png", "C:\\Root\\Image\\a.png"},
      {"C:\\", "C:\\"},
      {"C:\\Root\\", "C:\\Root"},
      {"\\\\?\\c:\\Root\\a.png", "C:\\Root\\a.png"},
      {"C:\\Root\\..\\x", "resource_traversal_or_device_refused"},
      {"\\\\?\\C:\\Root\\.\\a.png", "resource_traversal_or_device_refused"},
      {"\\\\?\\C:\\Root\\..\\a.png", "resource_traversal_or_device_refused"},
      // Only "\" separates in a verbatim path; a "/" there must not turn
      // into a separator that hides a ".." from the checks.
      {"\\\\?\\C:\\Root\\a/../../b", "invalid_resource_path_component"},
      {"\\\\server\\share\\a.png", "network_or_device_resource_refused"},
      {"//server/share/a.png", "network_or_device_resource_refused"},
      {"\\\\?\\UNC\\server\\share\\a.png", "network_or_device_resource_refused"},
      {"\\\\.\\COM1", "network_or_device_resource_refused"},
      {"\\\\.\\C:\\a.png", "network_or_device_resource_refused"},
      {"\\\\?\\Volume{0b1c}\\a.png", "network_or_device_resource_refused"},
      {"C:a.png", "absolute_resource_path_required"},
      {"\\a.png", "absolute_resource_path_required"},
      {"a.png", "absolute_resource_path_required"},
      {"", "absolute_resource_path_required"},
      {"C:\\a\\aux.png", "resource_device_name_refused"},
      {"C:\\a\\LPT3", "resource_device_name_refused"},
      {"C:\\Nul.tar.gz", "resource_device_name_refused"},
      {"C:\\con.txt", "resource_device_name_refused"},
      {"C:\\aux1.png", "C:\\aux1.png"},
      {"C:\\com10", "C:\\com10"},
      {"C:\\COM0", "resource_device_name_refused"},
      {"C:\\a\\lpt0.txt", "resource_device_name_refused"},
      {"C:\\COM\u00b9", "resource_device_name_refused"},
      {"C:\\lpt\u00b3.log", "resource_device_name_refused"},
      {"C:\\CONIN$", "resource_device_name_refused"},
      {"C:\\conout$.txt", "resource_device_name_refused"},
      {"C:\\COM\u2074", "C:\\COM\u2074"},  // superscript four is no port
      {"C:\\CONIN", "C:\\CONIN"},
      {"C:\\console", "C:\\console"},
      {"C:\\a\\b.", "invalid_resource_path_component"},
      {"C:\\a\\b ", "invalid_resource_path_component"},
      {"C:\\a<b", "invalid_resource_path_component"},
      {"C:\\a\x1f", "invalid_resource_path_component"},
      {"C:\\a\xc2\x85", "invalid_resource_path_component"},  // U+0085
      {"C:\\a\xff", "resource_path_encoding"},
      {"C:\\\xe4\xb8\xad\xe6\x96\x87\\a.png", "C:\\\xe4\xb8\xad\xe6\x96\x87\\a.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(normalize_absolute_resource_path(c.input)), c.expected) << c.input;
  }
}

TEST(ResourcePath, NormalizesRelativePaths) {
  const PathCase cases[] = {
      {"2024\\a.png", "2024\\a.png"},
      {"2024/./a.png", "2024\\a.png"},
      {"a//b/", "a\\b"},
      {".\\a.png", "resource_relative_traversal_refused"},
      {"a\\..\\b", "resource_relative_traversal_refused"},
      {"C:a.png", "resource_relative_traversal_refused"},
      {"C:\\a.png", "resource_relative_traversal_refused"},
      {"\\a.png", "resource_relative_traversal_refused"},
      {"\\\\server\\share\\a", "resource_relative_traversal_refused"},
      {"", "empty_resource_path"},
      {"/", "resource_relative_traversal_refused"},
      {"https://example.com/a.png", "invalid_resource_path_component"},
      {"a\\aux", "resource_device_name_refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(normalize_relative_resource_path(c.input)), c.expected) << c.input;
  }
}

TEST(ResourcePath, FileNamesAreOneSegment) {
  EXPECT_EQ(outcome(check_resource_file_name("photo.png")), "photo.png");
  EXPECT_EQ(outcome(check_resource_file_name("a\\b.png")), "resource_filename_required");
  EXPECT_EQ(outcome(check_resource_file_name("a/b.png")), "resource_filename_required");
  EXPECT_EQ(outcome(check_resource_file_name("aux.png")), "resource_device_name_refused");
  EXPECT_EQ(outcome(check_resource_file_name("")), "empty_resource_path");
}

TEST(ResourcePath, StripsPrefixesComponentByComponentIgnoringAsciiCase) {
  EXPECT_EQ(strip_resource_prefix("C:\\Root\\Image\\a.png", "c:\\ROOT"), "Image\\a.png");
  EXPECT_EQ(strip_resource_prefix("C:\\Root", "C:\\root"), "");
  EXPECT_EQ(strip_resource_prefix("C:\\Root\\a", "C:\\"), "Root\\a");
  EXPECT_EQ(strip_resource_prefix("C:\\Rootx\\a", "C:\\Root"), std::nullopt);
  EXPECT_EQ(strip_resource_prefix("C:\\Root", "C:\\Root\\a"), std::nullopt);
  EXPECT_EQ(strip_resource_prefix("D:\\Root\\a", "C:\\Root"), std::nullopt);
  // Only A-Z fold: other letters compare exactly.
  EXPECT_EQ(strip_resource_prefix("C:\\\xc3\x84\\a", "C:\\\xc3\xa4"), std::nullopt);
  EXPECT_TRUE(same_resource_place("C:\\Root\\A.png", "c:\\root\\a.PNG"));
  EXPECT_FALSE(same_resource_place("C:\\Root\\A.png", "C:\\Root"));
}

TEST(ResourcePath, RefusesCloudFolders) {
  for (const char* refused : {"C:\\Users\\me\\OneDrive - Contoso\\a.png", "C:\\iCloudDrive\\a", "C:\\DropBox\\a",
                              "C:\\onedrive"}) {
    EXPECT_EQ(code_of(check_cloud_resource_path(refused)), "cloud_resource_refused") << refused;
  }
  for (const char* accepted : {"C:\\Dropbox (Personal)\\a", "C:\\MyOneDrive\\a", "C:\\Root\\a.png"}) {
    EXPECT_TRUE(check_cloud_resource_path(accepted)) << accepted;
  }
}

TEST(ResourcePath, ParentsAndJoins) {
  EXPECT_EQ(resource_parent_path("C:\\Root\\a"), "C:\\Root");
  EXPECT_EQ(resource_parent_path("C:\\Root"), "C:\\");
  EXPECT_EQ(resource_parent_path("C:\\"), std::nullopt);
  EXPECT_EQ(join_resource_path("C:\\", "a\\b"), "C:\\a\\b");
  EXPECT_EQ(join_resource_path("C:\\Root", ""), "C:\\Root");
}

}  // namespace
}  // namespace vantrell
