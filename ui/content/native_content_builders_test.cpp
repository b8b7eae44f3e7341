#include "ui/content/native_content_builders.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell::ui {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

TEST(NativeContentBuilders, StepLinesFollowTheirFallbacks) {
  auto steps = parse_step_presentation(parse(R"({"primaryIcon":"fa:Run","previewLines":[
      {"title":"  ","displayText":"","summary":"x"},
      {"title":"Open","summary":"Open","icon":""},
      {"title":"Open","summary":" file ","summarySuffix":""},
      {"title":"Copy","summary":"s","summarySuffix":" (2) ","disabled":true,"icon":"fa:Copy"},
      {"title":5,"displayText":" shown ","disabled":"yes"}
    ],"previewText":"","statsLabel":"  3 steps "})"));
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->lines.size(), 5u);
  EXPECT_EQ(steps->lines[0], (StepPreviewLine{"\xE2\x80\x94", ": x", "fa:Run", false}));
  EXPECT_EQ(steps->lines[1], (StepPreviewLine{"Open", "", "fa:Run", false}));
  EXPECT_EQ(steps->lines[2], (StepPreviewLine{"Open", ": file", "fa:Run", false}));
  EXPECT_EQ(steps->lines[3], (StepPreviewLine{"Copy", "(2)", "fa:Copy", true}));
  EXPECT_EQ(steps->lines[4], (StepPreviewLine{"shown", "", "fa:Run", false}));
  EXPECT_EQ(steps->stats_label, "3 steps");

  auto no_primary = parse_step_presentation(parse(R"({"previewLines":[{}]})"));
  ASSERT_TRUE(no_primary);
  EXPECT_EQ(no_primary->lines[0].icon, "fa:Light_ListOl");
}

TEST(NativeContentBuilders, BlankPresentationsGiveNothing) {
  for (std::string_view text : {R"([])", R"("steps")", R"({})", R"({"previewLines":[],"previewText":"  "})",
                                R"({"previewLines":"x"})"}) {
    EXPECT_FALSE(parse_step_presentation(parse(text))) << text;
  }
  EXPECT_TRUE(parse_step_presentation(parse(R"({"previewText":" only text "})")));
}

TEST(NativeContentBuilders, KindsPickTheirVariant) {
  ClipboardItemDto file;
  file.kind = ClipKind::FileClipItem;
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("C:\\f" + std::to_string(i) + ".png");
  file.file_paths = eleven;
  auto files = native_content_for_item(file, true, "", {});
  ASSERT_TRUE(files && std::holds_alternative<FilesContent>(*files));
  EXPECT_EQ(std::get<FilesContent>(*files).chips.entries.size(), 8u);
  EXPECT_EQ(std::get<FilesContent>(*files).chips.total, 11u);
  EXPECT_TRUE(std::get<FilesContent>(*files).text_only);

  ClipboardItemDto picture;
  picture.kind = ClipKind::ImageClipItem;
  picture.display_text = "C:\\a.png";
  EXPECT_FALSE(native_content_for_item(picture, false, "C:\\a.png", {}));

  ClipboardItemDto step;
  step.kind = ClipKind::StepClipItem;
  step.step_presentation = parse(R"({"previewLines":[{"title":"A"}]})");
  EXPECT_TRUE(std::holds_alternative<StepsContent>(*native_content_for_item(step, false, "x", {})));
  step.step_presentation = parse(R"({"previewLines":[]})");
  EXPECT_TRUE(std::holds_alternative<TextContent>(*native_content_for_item(step, false, "x", {})));

  ClipboardItemDto rich;
  rich.kind = ClipKind::QQRichTextItem;
  rich.im_rich_segments = {parse(R"({"kind":"text","text":" hi "})"), parse(R"({"kind":"image","path":"C:\\p.png"})")};
  auto segments = native_content_for_item(rich, false, "hi", {});
  ASSERT_TRUE(std::holds_alternative<RichSegmentsContent>(*segments));
  EXPECT_TRUE(content_needs_resources(*segments));
  EXPECT_TRUE(std::holds_alternative<TextContent>(*native_content_for_item(rich, true, "hi", {})));
}

TEST(NativeContentBuilders, SinglePathTexts) {
  struct Case {
    std::string text;
    bool path;
  } cases[] = {
      {"C:\\Users\\a.png", true},     {"c:/x", true},           {"\\\\server\\share\\f.txt", true},
      {"\\\\ server\\share", false},  {"\\\\\\x\\y", false},    {"\\\\server", false},
      {"C:", false},                  {"C:\\a\rb", false},      {"1:\\a", false},
      {"C:\\a\nsecond line", true},   {"see C:\\a", false},     {std::string(521, 'a'), false},
  };
  for (const auto& c : cases) {
    ClipboardItemDto item;
    item.display_text = c.text;
    auto content = native_content_for_item(item, false, c.text, {});
    ASSERT_TRUE(content);
    EXPECT_EQ(std::holds_alternative<FilePathContent>(*content), c.path) << c.text;
  }
  ClipboardItemDto long_path;
  long_path.display_text = "C:\\" + std::string(517, 'a');
  EXPECT_TRUE(std::holds_alternative<FilePathContent>(*native_content_for_item(long_path, false, "", {})));
  long_path.display_text += "a";
  EXPECT_FALSE(std::holds_alternative<FilePathContent>(*native_content_for_item(long_path, false, "", {})));
}

TEST(NativeContentBuilders, WhatNeedsResources) {
  EXPECT_FALSE(content_needs_resources(TextContent{}));
  EXPECT_TRUE(content_needs_resources(FilePathContent{}));
  EXPECT_FALSE(content_needs_resources(FilesContent{}));
  EXPECT_FALSE(content_needs_resources(RichSegmentsContent{{TextLine{"a"}, ImageLine{std::nullopt}}}));
  EXPECT_FALSE(content_needs_resources(StepsContent{}));
}

}  // namespace
}  // namespace vantrell::ui
