#include "core/text_actions/capture_text_transform.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"

namespace vantrell::text_actions {
namespace {

ClipRecord record_of(ClipKind kind, std::optional<std::string> body) {
  ClipRecord record;
  record.kind = kind;
  record.body_text = std::move(body);
  record.content_hash = "old";
  return record;
}

TEST(CaptureTextTransformTest, RewritesTextKindsAndDecidesWhatStays) {
  const CaptureTextTransform upper = [](std::string text) -> std::optional<std::string> { return "<" + text + ">"; };
  const CaptureTextTransform none = [](std::string) -> std::optional<std::string> { return std::nullopt; };

  for (ClipKind kind : {ClipKind::TextClipItem, ClipKind::HtmlClipItem, ClipKind::QQRichTextItem}) {
    ClipRecord record = record_of(kind, "a");
    EXPECT_TRUE(apply_capture_text_transform(record, upper, false));
    EXPECT_EQ(record.body_text, "<a>");
    EXPECT_EQ(record.content_hash, content_hash_text("<a>"));
  }
  ClipRecord untouched = record_of(ClipKind::TextClipItem, "a");
  EXPECT_TRUE(apply_capture_text_transform(untouched, none, false));
  EXPECT_EQ(untouched.content_hash, "old");

  ClipRecord blank = record_of(ClipKind::TextClipItem, "   ");
  EXPECT_TRUE(apply_capture_text_transform(blank, none, false));
  EXPECT_FALSE(apply_capture_text_transform(blank, none, true));

  ClipRecord empty_html = record_of(ClipKind::HtmlClipItem, "");
  EXPECT_FALSE(apply_capture_text_transform(empty_html, none, false));
  ClipRecord rich = record_of(ClipKind::QQRichTextItem, std::nullopt);
  rich.qq_rich_text = "<rich/>";
  EXPECT_TRUE(apply_capture_text_transform(rich, upper, false));
  EXPECT_EQ(rich.content_hash, "old");  // no body: nothing offered
  ClipRecord image = record_of(ClipKind::ImageClipItem, "a");
  EXPECT_TRUE(apply_capture_text_transform(image, upper, false));
  EXPECT_EQ(image.body_text, "a");
}

}  // namespace
}  // namespace vantrell::text_actions
