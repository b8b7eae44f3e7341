#include "platform/windows_path.h"

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

TEST(WindowsPathTest, ParsesEachForm) {
  struct Case {
    const char* text;
    WindowsPathKind kind;
    std::string prefix;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"C:\\Users\\me", WindowsPathKind::Drive, "C:", {"Users", "me"}},
      {"c:/Users//me/", WindowsPathKind::Drive, "c:", {"Users", "me"}},
      {"C:rel\\x", WindowsPathKind::DriveRelative, "C:", {"rel", "x"}},
      {"\\rooted", WindowsPathKind::RootRelative, "", {"rooted"}},
      {"plain\\rel", WindowsPathKind::Relative, "", {"plain", "rel"}},
      {"\\\\server\\share\\a", WindowsPathKind::Unc, "\\\\server\\share", {"a"}},
      {"\\\\?\\C:\\a\\.\\b", WindowsPathKind::VerbatimDrive, "\\\\?\\C:", {"a", ".", "b"}},
      {"\\\\?\\UNC\\server\\share\\a", WindowsPathKind::VerbatimUnc, "\\\\?\\UNC\\server\\share", {"a"}},
      {"\\\\?\\Volume{x}\\a", WindowsPathKind::Verbatim, "\\\\?\\Volume{x}", {"a"}},
      {"\\\\.\\C:\\a", WindowsPathKind::DeviceDrive, "\\\\.\\C:", {"a"}},
      {"\\\\.\\pipe\\name", WindowsPathKind::Device, "\\\\.\\pipe", {"name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = parse_windows_path(c.text);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(windows_path_prefix(p), c.prefix);
    EXPECT_EQ(p.segments, c.segments);
  }
  // In a verbatim path "/" is no separator.
  EXPECT_EQ(parse_windows_path("\\\\?\\C:\\a/b").segments, std::vector<std::string>{"a/b"});
}

TEST(WindowsPathTest, AbsoluteMeansRootedWithPrefix) {
  for (const char* yes : {"C:\\x", "\\\\?\\C:\\x", "\\\\server\\share\\x", "\\\\.\\COM1", "\\\\?\\UNC\\s\\h"}) {
    EXPECT_TRUE(is_absolute_windows_path(yes)) << yes;
  }
  for (const char* no : {"C:x", "\\x", "x", "", "C:"}) {
    EXPECT_FALSE(is_absolute_windows_path(no)) << no;
  }
}

TEST(WindowsPathTest, FullPathNameResolvesLikeTheSystem) {
  struct Case {
    const char* path;
    const char* cwd;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\Data\\.\\x\\..\\y", "C:\\", "C:\\Data\\y"},
      {"c:/a//b/", "C:\\", "c:\\a\\b\\"},
      {"C:\\a\\..\\..\\..", "C:\\", "C:\\"},
      {"rel\\f.txt", "D:\\Work", "D:\\Work\\rel\\f.txt"},
      {"..\\up", "D:\\Work\\Sub", "D:\\Work\\up"},
      {"\\rooted", "D:\\Work", "D:\\rooted"},
      {"C:x", "C:\\Cur", "C:\\Cur\\x"},
      {"C:x", "D:\\Cur", "C:\\x"},
      {"C:\\a\\name. . ", "C:\\", "C:\\a\\name"},
      {"\\\\server\\share\\a\\..\\..\\b", "C:\\", "\\\\server\\share\\b"},
      {"rel", "\\\\server\\share\\dir", "\\\\server\\share\\dir\\rel"},
      {"\\\\server\\share", "C:\\", "\\\\server\\share"},
      {"\\\\server\\share\\", "C:\\", "\\\\server\\share\\"},
      {"\\\\server\\\\share", "C:\\", "\\\\server\\share"},  // reads back as itself
      {"\\\\.\\C:\\a\\..\\b", "C:\\", "\\\\.\\C:\\b"},
      {"\\\\?\\C:\\a\\..\\b", "C:\\", "\\\\?\\C:\\a\\..\\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto full = full_path_name(c.path, c.cwd);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(*full, c.expected);
  }
  EXPECT_EQ(full_path_name("", "C:\\").error().code, kErrorInvalidName);
}

}  // namespace
}  // namespace vantrell::platform
