#include "core/list_items/clip_item_dto.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_items/dto_test_services.h"
#include "platform/sim/temp_drive.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

ClipRecord text_record(std::optional<std::string> title, std::string body) {
  ClipRecord r;
  r.id = "id-1";
  r.title = std::move(title);
  r.body_text = std::move(body);
  return r;
}

ClipRecord rich_record(std::string process, std::string rich) {
  ClipRecord r;
  r.kind = ClipKind::QQRichTextItem;
  r.source_process_name = std::move(process);
  r.qq_rich_text = std::move(rich);
  r.body_text = "plain";
  return r;
}

std::string segments(int count, std::string_view prefix = "t:line") {
  std::string out = "<X>";
  for (int i = 0; i < count; ++i) out += (i ? "|" : "") + std::string(prefix) + std::to_string(i);
  return out;
}

class ClipItemDto : public ::testing::Test {
 protected:
  testing::DtoTestServices fake;
  ClipboardItemDto build(const ClipRecord& r, std::optional<std::string_view> query = std::nullopt) {
    return to_clipboard_item_dto(r, query, fake.services);
  }
};

TEST_F(ClipItemDto, TextsOfTheRow) {
  const auto long_body = build(text_record(std::nullopt, std::string(5000, 'q')));
  EXPECT_EQ(long_body.summary.size(), 1003u);
  EXPECT_TRUE(long_body.summary.ends_with("..."));

  const auto marker = build(text_record("(NO TITLE) ", "hello"));
  EXPECT_EQ(marker.title, "(NO TITLE)");
  EXPECT_EQ(marker.display_text, "hello");
  EXPECT_EQ(marker.highlighted_text, "hello");
  EXPECT_TRUE(marker.highlight_hit_ranges.empty());
  EXPECT_TRUE(marker.has_details);

  const auto spaces = build(text_record("   ", "body text"));
  EXPECT_EQ(spaces.title, "");
  EXPECT_EQ(spaces.display_text, "body text");

  EXPECT_EQ(build(text_record(std::nullopt, "a😀b")).text_length, 3);
  EXPECT_EQ(build(text_record(std::nullopt, "x")).image_size_bytes, std::nullopt);
}

TEST_F(ClipItemDto, ImageRecordsUseTheFileName) {
  platform::sim::TempDrive drive;
  ASSERT_TRUE(drive.fs().create_directory("C:\\img"));
  ASSERT_TRUE(drive.fs().write_file("C:\\img\\a.png", std::string(1234, 'p')));
  fake.services.fs = &drive.fs();

  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
  image.image_path = "C:\\img\\a.png\\";
  auto item = build(image);
  EXPECT_EQ(item.title, "a.png");
  EXPECT_EQ(item.summary, "a.png");
  EXPECT_EQ(item.file_paths, std::vector<std::string>{"C:\\img\\a.png\\"});
  EXPECT_EQ(item.file_count, 1);
  EXPECT_EQ(item.text_length, std::nullopt);

  image.image_path = " C:\\img\\a.png ";
  EXPECT_EQ(build(image).image_size_bytes, 1234);
  image.image_path = "C:\\img";
  EXPECT_EQ(build(image).image_size_bytes, std::nullopt);  // a folder
  image.image_path = "C:\\img\\gone.png";
  EXPECT_EQ(build(image).image_size_bytes, std::nullopt);
  image.title = "   ";
  EXPECT_EQ(build(image).title, "gone.png");
  image.image_path = "  ";
  EXPECT_EQ(build(image).file_count, 0);
}

TEST_F(ClipItemDto, FileRecordsListTenPathsAndFilterByQuery) {
  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  for (int i = 0; i < 25; ++i) files.file_paths.push_back("C:\\dir" + std::to_string(i) + "\\f.txt");
  auto all = build(files);
  EXPECT_EQ(all.file_count, 25);
  EXPECT_EQ(all.file_paths.size(), 10u);

  auto some = build(files, "dir2");  // dir2, dir20 .. dir24
  EXPECT_EQ(some.file_count, 6);
  EXPECT_EQ(some.file_paths.front(), "C:\\dir2\\f.txt");
  auto none = build(files, "nowhere");
  EXPECT_EQ(none.file_count, 0);
  EXPECT_TRUE(none.file_paths.empty());

  files.file_paths = {"", "  "};
  auto blank = build(files);
  EXPECT_EQ(blank.file_count, 0);
  EXPECT_TRUE(blank.file_paths.empty());
}

TEST_F(ClipItemDto, InstantMessagingRichItems) {
  auto wechat = build(rich_record("C:\\Apps\\WeChat.exe", "<QQ>t:hi"));
  EXPECT_EQ(wechat.im_rich_origin, "wechat");
  EXPECT_EQ(build(rich_record("wxwork.exe", "<QQ>t:hi")).im_rich_origin, "wework");
  EXPECT_EQ(build(rich_record("other.exe", "<QQ>t:hi")).im_rich_origin, "qq");
  EXPECT_EQ(build(rich_record("other.exe", "<WeChatRichEditFormat>t:hi")).im_rich_origin, "wechat");
  EXPECT_EQ(build(rich_record("other.exe", "<WeChatRichEdit>t:hi")).im_rich_origin, "qq");

  auto empty = build(rich_record("qq.exe", "no segments"));
  EXPECT_EQ(empty.im_rich_origin, "qq");
  EXPECT_TRUE(empty.im_rich_segments.empty());
  EXPECT_EQ(empty.file_count, 0);

  auto twenty = build(rich_record("qq.exe", segments(20)));
  EXPECT_EQ(twenty.im_rich_segments.size(), 12u);
  EXPECT_EQ(json::json_to_vec(twenty.im_rich_segments[0]), R"({"kind":"text","text":"line0","path":null})");

  auto images = build(rich_record(
      "qq.exe",
      "<X>i:C:\\a.png|t:x|i:C:\\b.png|i:C:\\A.PNG|i:C:\\c.png|i: |i:C:\\d.png|i:C:\\e.png|i:c:\\b.png|i:C:\\f.png"));
  EXPECT_EQ(images.file_paths, (std::vector<std::string>{"C:\\a.png", "C:\\b.png", "C:\\c.png", "C:\\d.png"}));
  EXPECT_EQ(images.file_count, 4);
  EXPECT_EQ(images.text_length, 5);
}

TEST_F(ClipItemDto, ActionStepItems) {
  ClipRecord steps;
  steps.kind = ClipKind::StepClipItem;
  steps.body_text = R"({"Steps":[{"StepRunnerKey":"sys:notify","inputParams":{"summary":"say hi"}}],"Variables":[]})";
  auto item = build(steps);
  ASSERT_TRUE(item.step_presentation.has_value());
  const json::Object& presentation = *item.step_presentation->as_object();
  EXPECT_EQ(presentation.members().front().key, "stepCount");
  EXPECT_EQ(presentation.members().back().key, "statsLabel");
  EXPECT_EQ(item.summary, *presentation.find("previewText")->as_string());
  EXPECT_EQ(item.display_text, item.title);

  steps.body_text = R"({"Steps":[],"Variables":[]})";
  auto bare = build(steps);
  EXPECT_FALSE(bare.step_presentation.has_value());

  steps.body_text = "  ";
  EXPECT_FALSE(build(steps).step_presentation.has_value());
}

TEST_F(ClipItemDto, QueryHighlightsTheRow) {
  auto item = build(text_record("Shopping list", "eggs 😀 milk"), "milk");
  EXPECT_EQ(item.display_text, "Shopping list");
  EXPECT_EQ(item.highlighted_text, "eggs 😀 milk");
  EXPECT_EQ(item.highlight_hit_ranges, (std::vector<HighlightHitRangeDto>{{8, 12}}));
}

}  // namespace
}  // namespace vantrell
