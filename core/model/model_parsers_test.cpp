#include <gtest/gtest.h>

#include "core/model/core_item_type.h"
#include "core/model/dismiss_behavior.h"

namespace vantrell {
namespace {

TEST(ParseDismissBehavior, TrimmedAndCaseFolded) {
  EXPECT_EQ(parse_dismiss_behavior("hide"), DismissBehavior::Hide);
  EXPECT_EQ(parse_dismiss_behavior(" FOLD\t"), DismissBehavior::Fold);
  EXPECT_EQ(parse_dismiss_behavior("\u3000EdgeHide "), DismissBehavior::EdgeHide);
  EXPECT_EQ(parse_dismiss_behavior("edge-hide"), std::nullopt);
  EXPECT_EQ(parse_dismiss_behavior(""), std::nullopt);
  EXPECT_EQ(parse_dismiss_behavior("1"), std::nullopt);
}

TEST(ParseCoreItemType, ExactNamesOnly) {
  const std::pair<const char*, ClipKind> names[] = {
      {"text", ClipKind::TextClipItem},     {"html", ClipKind::HtmlClipItem},   {"image", ClipKind::ImageClipItem},
      {"files", ClipKind::FileClipItem},    {"im_rich", ClipKind::QQRichTextItem}, {"link", ClipKind::LinkClipItem},
      {"command", ClipKind::CmdClipItem},   {"steps", ClipKind::StepClipItem}, {"action", ClipKind::ActionClipItem},
      {"folder", ClipKind::FavoriteClipItem},
  };
  for (const auto& [name, kind] : names) {
    EXPECT_EQ(parse_core_item_type(name), kind) << name;
    EXPECT_EQ(core_item_type_name(kind), name);
  }
  for (const char* refused : {"Text", " text", "file", "TextClipItem", ""}) {
    const auto result = parse_core_item_type(refused);
    ASSERT_FALSE(result) << refused;
    EXPECT_EQ(result.error().message, "Unsupported core item type; no text fallback is allowed.");
  }
}

}  // namespace
}  // namespace vantrell
