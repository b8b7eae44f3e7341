#include "core/paste/record_typing.h"

#include <gtest/gtest.h>

#include "core/model/record_text_forms.h"

namespace vantrell {
namespace {

TEST(RecordTyping, TheTextTypingSends) {
  ClipRecord link;
  link.kind = ClipKind::LinkClipItem;
  link.body_text = "   ";
  link.title = "Title";
  EXPECT_EQ(record_text_for_typing(link), "Title");
  link.body_text = " https://x ";
  EXPECT_EQ(record_text_for_typing(link), " https://x ");
  link.body_text.reset();
  link.title.reset();
  EXPECT_EQ(record_text_for_typing(link), "");

  ClipRecord text;
  text.kind = ClipKind::TextClipItem;
  text.body_text = "";
  text.title = "shown";
  EXPECT_EQ(record_text_for_typing(text), record_preview_line(text, 4000));
  text.body_text = "  body ";
  EXPECT_EQ(record_text_for_typing(text), "  body ");
}

TEST(RecordTyping, RouteEncoding) {
  EXPECT_EQ(percent_encode_component("a b/c"), "a%20b%2Fc");
  EXPECT_EQ(percent_encode_component("~x_y.z-"), "~x_y.z-");
  EXPECT_EQ(percent_encode_component("中"), "%E4%B8%AD");
  EXPECT_EQ(percent_encode_component(""), "");
}

}  // namespace
}  // namespace vantrell
