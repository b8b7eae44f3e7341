#include "ui/framework/text_system.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include "ui/framework/display_list.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

class TextSystemTest : public ::testing::Test {
 protected:
  TextSystemTest() {
    ensure_gui_application();
    style.font_size = 14;
    style.line_height = relative_line_height(1.5f);
  }
  TextSystem texts;
  TextStyle style;
};

TEST_F(TextSystemTest, ProgramFontsMapToInstalledOnes) {
  EXPECT_EQ(TextSystem::map_font_family("Microsoft YaHei UI"), "Noto Sans CJK SC");
  EXPECT_EQ(TextSystem::map_font_family("microsoft yahei ui"), "Noto Sans CJK SC");
  EXPECT_EQ(TextSystem::map_font_family("Consolas"), "Noto Sans Mono CJK SC");
  EXPECT_EQ(TextSystem::map_font_family("DejaVu Sans"), "DejaVu Sans");
  QFont font(QString::fromStdString(TextSystem::map_font_family("Microsoft YaHei UI")));
  EXPECT_EQ(QFontInfo(font).family().toStdString(), "Noto Sans CJK SC");
}

TEST_F(TextSystemTest, OffsetsAndPositionsRoundTripOnGraphemes) {
  // UTF-8 offsets: 中 0..3, 文 3..6, a 6, e + U+0301 7..10, x 10.
  const std::string s = "中文ae\xCC\x81x";
  auto shaped = texts.shape(s, {}, style, std::nullopt);
  ASSERT_EQ(shaped->lines().size(), 1u);
  EXPECT_EQ(shaped->size().height, 21);
  float previous = -1;
  for (std::size_t index : {0u, 3u, 6u, 7u, 10u, 11u}) {
    float x = shaped->x_for_index(index);
    EXPECT_GT(x, previous) << index;
    previous = x;
    EXPECT_EQ(shaped->index_for_x(x), index) << index;
  }
  EXPECT_FLOAT_EQ(shaped->x_for_index(11), shaped->lines()[0].width);
  // CJK glyphs are wider than Latin ones.
  EXPECT_GT(shaped->x_for_index(3), shaped->x_for_index(7) - shaped->x_for_index(6));
  // Inside the accented cluster the caret snaps to one of its ends.
  float mid = (shaped->x_for_index(7) + shaped->x_for_index(10)) / 2;
  std::size_t snapped = shaped->index_for_x(mid);
  EXPECT_TRUE(snapped == 7 || snapped == 10) << snapped;
  EXPECT_EQ(shaped->index_for_x(-50), 0u);
  EXPECT_EQ(shaped->index_for_x(5000), s.size());
}

TEST_F(TextSystemTest, WrapsHardBreaksAndInvalidBytes) {
  auto wrapped = texts.shape("one two three four five six seven eight nine ten", {}, style, 100.0f);
  ASSERT_GT(wrapped->lines().size(), 2u);
  for (const ShapedLine& line : wrapped->lines()) EXPECT_LE(line.width, 100.5f);
  EXPECT_EQ(wrapped->lines()[1].top, 21);
  // Lines cover the text without gaps.
  EXPECT_EQ(wrapped->lines().front().start, 0u);
  EXPECT_EQ(wrapped->lines().back().end, wrapped->text().size());

  auto broken = texts.shape("a\r\nb\nc", {}, style, std::nullopt);
  EXPECT_EQ(broken->lines().size(), 3u);
  TextStyle one_line = style;
  one_line.white_space = WhiteSpace::NoWrap;
  EXPECT_EQ(texts.shape("a\nb", {}, one_line, std::nullopt)->lines().size(), 1u);

  auto invalid = texts.shape(std::string("ok\xFF\xFEok", 6), {}, style, std::nullopt);
  EXPECT_EQ(invalid->lines().size(), 1u);
  EXPECT_LT(invalid->x_for_index(2), invalid->x_for_index(3));
  EXPECT_EQ(invalid->index_for_x(invalid->x_for_index(4)), 4u);

  EXPECT_LT(texts.min_content_width("tiny longestword", {}, style), texts.line_width("tiny longestword", style));
}

TEST_F(TextSystemTest, EllipsisCutsAtAGraphemeAndFits) {
  TextStyle s = style;
  s.white_space = WhiteSpace::NoWrap;
  const std::string text = "clipboard 历史记录 entry with a tail";
  auto full = texts.shape(text, {}, s, std::nullopt);
  auto fits = texts.shape(text, {}, s, std::nullopt, full->size().width + 1);
  EXPECT_FALSE(fits->truncated());
  EXPECT_EQ(fits->text(), text);
  auto cut = texts.shape(text, {}, s, std::nullopt, 90.0f);
  EXPECT_TRUE(cut->truncated());
  EXPECT_TRUE(cut->text().ends_with("…"));
  EXPECT_LE(cut->size().width, 90.0f);
  EXPECT_TRUE(text.starts_with(cut->text().substr(0, cut->text().size() - 3)));
  auto nothing_fits = texts.shape(text, {}, s, std::nullopt, 1.0f);
  EXPECT_EQ(nothing_fits->text(), "…");
}

TEST_F(TextSystemTest, RunsColourGlyphsAndPaintHighlights) {
  // "find me here": "me" highlighted in red on yellow.
  std::vector<TextRun> runs{{5, {}}, {2, {rgb(0xFF0000), kFontBold, {}, {}, rgb(0xFFFF00)}}};
  auto shaped = texts.shape("find me here", runs, style, std::nullopt);
  DisplayList list;
  shaped->paint(list, {10, 20}, 200, TextAlign::Left, 0, rgb(0x000000));
  std::vector<Hsla> glyph_colors;
  const QuadCmd* highlight = nullptr;
  for (const DisplayCmd& cmd : list.commands()) {
    if (auto* g = std::get_if<GlyphsCmd>(&cmd)) glyph_colors.push_back(g->color);
    if (auto* q = std::get_if<QuadCmd>(&cmd)) highlight = q;
  }
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(*highlight->background, rgb(0xFFFF00));
  EXPECT_FLOAT_EQ(highlight->bounds.left(), 10 + shaped->x_for_index(5));
  EXPECT_FLOAT_EQ(highlight->bounds.right(), 10 + shaped->x_for_index(7));
  EXPECT_FLOAT_EQ(highlight->bounds.top(), 20);
  EXPECT_EQ(glyph_colors, (std::vector<Hsla>{rgb(0), rgb(0xFF0000), rgb(0)}));
  // The shape is reused while the frame cache holds it.
  EXPECT_EQ(texts.shape("find me here", runs, style, std::nullopt), shaped);
  texts.finish_frame();
  texts.finish_frame();
  texts.finish_frame();
  EXPECT_EQ(texts.cached_shapes(), 0u);
}

}  // namespace
}  // namespace vantrell::ui
