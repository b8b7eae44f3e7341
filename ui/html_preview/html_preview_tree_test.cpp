#include "ui/html_preview/html_preview_tree.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

TEST(HtmlPreviewSink, TextMergesNodesMoveAndAttributesStay) {
  HtmlPreviewSink sink = new_preview_sink();
  auto div = create_element(sink, "div", {{"id", "a"}}, false);
  append_child(sink, sink.document, div);
  append_text(sink, div, "one ");
  append_text(sink, div, "two");
  ASSERT_EQ(div->children.size(), 1u);
  EXPECT_EQ(div->children[0]->text, "one two");

  auto span = create_element(sink, "span", {}, false);
  append_child(sink, div, span);
  append_text(sink, div, "+", span);  // before the span, after the text
  EXPECT_EQ(div->children[0]->text, "one two+");

  auto other = create_element(sink, "p", {}, false);
  append_child(sink, sink.document, other);
  append_child(sink, other, span);  // moved
  EXPECT_EQ(div->children.size(), 1u);
  EXPECT_EQ(other->children.size(), 1u);

  auto loose = create_element(sink, "b", {}, false);
  std::size_t before = sink.nodes.size();
  append_before_sibling(sink, loose, create_comment(sink));  // no parent: dropped
  EXPECT_TRUE(loose->children.empty());
  EXPECT_EQ(sink.nodes.size(), before + 1);  // the comment still counts

  add_attributes_if_missing(div, {{"id", "b"}, {"class", "c"}});
  EXPECT_EQ(attribute_value(*div, "id"), "a");
  EXPECT_EQ(attribute_value(*div, "class"), "c");

  auto tpl = create_element(sink, "template", {}, true);
  EXPECT_TRUE(tpl->template_contents);
  EXPECT_EQ(sink.document->depth, 0u);
  EXPECT_EQ(div->depth, 1u);
  EXPECT_EQ(span->depth, 2u);
  teardown_preview_sink(sink);
  EXPECT_TRUE(div->children.empty());
}

TEST(HtmlPreviewSink, DepthAndNodeLimitsStopTheTree) {
  HtmlPreviewSink sink = new_preview_sink();
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<div>";
  EXPECT_TRUE(build_preview_tree(sink, deep, 12'000, 96));
  EXPECT_EQ(sink.max_depth, 97u);
  teardown_preview_sink(sink);

  HtmlPreviewSink wide = new_preview_sink();
  std::string many;
  for (int i = 0; i < 20'000; ++i) many += "<br>";
  EXPECT_TRUE(build_preview_tree(wide, many, 12'000, 96));
  EXPECT_EQ(wide.nodes.size(), 12'001u);
  teardown_preview_sink(wide);

  HtmlPreviewSink small = new_preview_sink();
  EXPECT_FALSE(build_preview_tree(small, "<ul><li>a<li>b</ul><p>x<p>y", 12'000, 96));
  ASSERT_EQ(small.document->children.size(), 3u);
  EXPECT_EQ(small.document->children[0]->children.size(), 2u);  // the second li closed the first
  teardown_preview_sink(small);
}

}  // namespace
}  // namespace vantrell::ui
