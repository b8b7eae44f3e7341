#include "core/store/clip_kind_text.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(ParseClipKindTest, StoredNamesAndShortForms) {
  const std::pair<const char*, ClipKind> cases[] = {
      {"TextClipItem", ClipKind::TextClipItem},       {"HtmlClipItem", ClipKind::HtmlClipItem},
      {"html", ClipKind::HtmlClipItem},               {"rich", ClipKind::HtmlClipItem},
      {"richtext", ClipKind::HtmlClipItem},           {"ImageClipItem", ClipKind::ImageClipItem},
      {"image", ClipKind::ImageClipItem},             {"FileClipItem", ClipKind::FileClipItem},
      {"file", ClipKind::FileClipItem},               {"QQRichTextItem", ClipKind::QQRichTextItem},
      {"LinkClipItem", ClipKind::LinkClipItem},       {"CmdClipItem", ClipKind::CmdClipItem},
      {"StepClipItem", ClipKind::StepClipItem},       {"step", ClipKind::StepClipItem},
      {"other", ClipKind::StepClipItem},              {"ActionClipItem", ClipKind::ActionClipItem},
      {"FavoriteClipItem", ClipKind::FavoriteClipItem},
      // Letter case counts, short words other than the listed ones read as text.
      {"Image", ClipKind::TextClipItem},              {"HTML", ClipKind::TextClipItem},
      {"File", ClipKind::TextClipItem},               {"", ClipKind::TextClipItem},
      {"text", ClipKind::TextClipItem},               {"link", ClipKind::TextClipItem},
      {"cmd", ClipKind::TextClipItem},                {"LinkClipItem ", ClipKind::TextClipItem},
  };
  for (auto [text, kind] : cases) EXPECT_EQ(parse_clip_kind(text), kind) << '"' << text << '"';
}

}  // namespace
}  // namespace vantrell
