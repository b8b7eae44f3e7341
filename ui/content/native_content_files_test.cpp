#include "ui/content/native_content_files.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell::ui {
namespace {

TEST(ContentFiles, EntriesSkipEmptyPathsAndKeepTheirIndex) {
  ClipboardItemDto item;
  auto content = build_file_list_content({"", " C:\\a.txt ", "D:\\b.png"}, false, item);
  ASSERT_EQ(content.entries.size(), 2u);
  EXPECT_EQ(content.total, 2u);
  EXPECT_EQ(content.entries[0].index, 1u);
  EXPECT_EQ(content.entries[0].name, "a.txt");
  EXPECT_EQ(content.entries[1].index, 2u);
  EXPECT_TRUE(content.entries[1].is_image);
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("C:\\f" + std::to_string(i));
  auto many = build_file_list_content(eleven, true, item);
  EXPECT_EQ(many.entries.size(), 8u);
  EXPECT_EQ(many.total, 11u);
  auto previous = swap_ui_language(2);
  EXPECT_EQ(file_overflow_tooltip(many.total - many.entries.size()), "3 more files");
  swap_ui_language(previous);
  EXPECT_EQ(build_file_list_content({"C:\\folder\\"}, false, item).entries[0].name, "C:\\folder\\");
}

TEST(ContentFiles, ImagePaths) {
  EXPECT_TRUE(is_image_path("C:\\a\\b.JPEG"));
  EXPECT_FALSE(is_image_path("custom://x/y.png"));
  EXPECT_FALSE(is_image_path("data:image/png;base64,AA"));
  EXPECT_FALSE(is_image_path("C:\\a.svg"));
  EXPECT_FALSE(is_image_path(""));
}

TEST(ContentFiles, PathTexts) {
  struct Case {
    std::string text;
    bool path;
  } cases[] = {
      {"C:\\x", true},           {"c:/x", true},         {"\\\\server\\share", true}, {"C:", false},
      {"C:x", false},            {"A", false},           {"\\\\server", false},      {"\\\\ server\\x", false},
      {"relative\\path", false}, {"C:\\" + std::string(520, 'a'), false},
      {"  C:\\dir\\a.png\nsecond line", true},
  };
  for (const auto& c : cases) {
    ClipboardItemDto item;
    item.display_text = c.text;
    EXPECT_EQ(detect_path_text(item, {}).has_value(), c.path) << c.text;
  }
  ClipboardItemDto image;
  image.summary = "C:\\dir\\a.png";
  auto detected = detect_path_text(image, {});
  ASSERT_TRUE(detected);
  EXPECT_TRUE(detected->is_image);
}

TEST(ContentFiles, SizeAndMetaTexts) {
  struct Case {
    std::uint64_t bytes;
    const char* want;
  } cases[] = {
      {0, "0B"},           {1023, "1023B"},         {1024, "1KB"},
      {1536, "1.5KB"},     {1'048'576, "1MB"},      {1'234'567, "1.18MB"},
      {1'099'511'627'776ull, "1TB"}, {1'099'511'627'776ull * 1024, "1024TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_file_size(c.bytes), c.want) << c.bytes;
  EXPECT_EQ(format_file_meta(1920, 1080, 2'411'724), "1920\xC3\x97" "1080 \xC2\xB7 2.3MB");
  EXPECT_EQ(format_file_meta(std::nullopt, 1080, 512), "512B");
  EXPECT_EQ(format_file_meta(std::nan(""), 5, std::nullopt), std::nullopt);
}

class ProbeTest : public testing::ResourceDriveTest {};

TEST_F(ProbeTest, ProbesFilesFoldersAndMissingPaths) {
  write("C:\\docs\\a.txt", "hello");
  auto file = probe_file(fs(), "C:\\docs\\a.txt");
  EXPECT_EQ(file.exists, FileProbe::Exists::Yes);
  EXPECT_EQ(file.size, 5u);
  auto folder = probe_file(fs(), "C:\\docs");
  EXPECT_EQ(folder.exists, FileProbe::Exists::Yes);
  EXPECT_FALSE(folder.size);
  EXPECT_TRUE(probe_file(fs(), "C:\\docs\\missing.txt").missing());
  EXPECT_TRUE(probe_file(fs(), "relative.txt").missing());
  auto url = probe_file(fs(), "file:///C:/docs/a.txt");
  EXPECT_EQ(url.exists, FileProbe::Exists::Yes);
  EXPECT_EQ(url.resolved, "C:\\docs\\a.txt");
}

}  // namespace
}  // namespace vantrell::ui
