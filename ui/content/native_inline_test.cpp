#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "ui/content/content_test_support.h"
#include "ui/content/native_inline_flow.h"
#include "ui/content/native_inline_layout.h"

namespace vantrell::ui {
namespace {

// Every character is half the font size wide.
class HalfEm final : public TextMeasure {
 public:
  float line_width(std::string_view text, float font_size) const override {
    return static_cast<float>(text::scalar_count(text)) * font_size * 0.5f;
  }
};

const HalfEm kMeasure;

ContentTextMetrics metrics(float width = 100, float font_size = 20, float line_height = 1.0f) {
  return {1, width, font_size, line_height};
}

InlineItem text_item(std::string text) { return InlineTextItem{std::nullopt, false, std::move(text)}; }

// The texts of each line's fragments, joined with "|".
std::vector<std::string> line_texts(const InlineLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) {
    std::string joined;
    for (const auto& f : line.fragments) {
      if (!joined.empty()) joined += "|";
      joined += f.kind == InlineFragment::Kind::Box ? "[box]" : f.text;
    }
    out.push_back(joined);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(InlineFlow, StepIconsScaleAndMissingIconsBecomeChips) {
  IconMap icons;
  icons["big"] = {testing::test_image(1), nullptr, 200, 100};
  icons["zero"] = {testing::test_image(2), nullptr, 0, 0};
  icons["empty"] = {nullptr, nullptr, 10, 10};
  std::vector<StepRun> runs = {
      {StepRun::Kind::Icon, "", "big", "", ""},    {StepRun::Kind::Icon, "", "zero", "", ""},
      {StepRun::Kind::Icon, "", "missing", "", ""}, {StepRun::Kind::Icon, "", "empty", "", ""},
      {StepRun::Kind::Text, " a \t b ", {}, "", ""}, {StepRun::Kind::Chip, "", {}, "go\nnow", "https://x"},
  };
  auto previous = swap_ui_language(2);  // English
  auto items = step_flow_items(runs, &icons, metrics(100), {7});
  swap_ui_language(previous);
  ASSERT_EQ(items.size(), 6u);
  const auto& big = std::get<InlineImageAtom>(std::get<InlineAtomItem>(items[0]).atom);
  EXPECT_FLOAT_EQ(big.display_width, 92);
  EXPECT_FLOAT_EQ(big.display_height, 46);
  EXPECT_EQ(big.tag, 7u);
  const auto& zero = std::get<InlineImageAtom>(std::get<InlineAtomItem>(items[1]).atom);
  EXPECT_FLOAT_EQ(zero.display_width, 1);
  EXPECT_FALSE(zero.tag);
  for (int i : {2, 3}) {
    const auto& chip = std::get<InlineChipAtom>(std::get<InlineAtomItem>(items[i]).atom);
    EXPECT_EQ(chip.label, "[Image unavailable]");
    EXPECT_TRUE(chip.muted);
  }
  EXPECT_EQ(std::get<InlineTextItem>(items[4]).text, " a b ");
  const auto& chip = std::get<InlineChipAtom>(std::get<InlineAtomItem>(items[5]).atom);
  EXPECT_EQ(chip.label, "go now");
  EXPECT_EQ(chip.target, "https://x");
}

TEST(InlineFlow, ColourTextBecomesTextSwatchText) {
  auto items = color_text_flow_items(make_content_text("a #ff0000 b", {}));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<InlineTextItem>(items[0]).text, "a ");
  const auto& swatch = std::get<InlineSwatchAtom>(std::get<InlineAtomItem>(items[1]).atom);
  EXPECT_EQ(swatch.text, "#ff0000");
  EXPECT_EQ(swatch.color, (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(std::get<InlineTextItem>(items[2]).text, " b");
}

TEST(InlineFlow, LineBreaksOutsideLinksOnly) {
  auto plain = color_text_flow_items(make_content_text("a\r\nb", {}));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<InlineLineBreak>(plain[1]));
  ContentText linked;
  linked.text = "a\r\nb";
  linked.links.push_back({ContentLinkKind::Web, "x", 0, 4});
  auto inside = color_text_flow_items(linked);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(std::get<InlineTextItem>(inside[0]).text, "a b");
  EXPECT_EQ(std::get<InlineTextItem>(inside[0]).link, 0u);
  // A link boundary inside a colour span keeps it from being a swatch.
  ContentText cut;
  cut.text = "#ff0000";
  cut.links.push_back({ContentLinkKind::Web, "x", 3, 7});
  for (const auto& item : color_text_flow_items(cut)) EXPECT_FALSE(std::holds_alternative<InlineAtomItem>(item));
  EXPECT_FLOAT_EQ(color_text_max_height({0, 100, 14, 1.5f}), 21);
  EXPECT_EQ(color_text_element_id("k", true), "native-color-inline-k-secondary");
}

TEST(InlineLayout, EmptyAndBreakOnly) {
  auto empty = layout_inline_flow({}, 100, metrics(), false, kMeasure);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.height, 0);
  auto breaks = layout_inline_flow({InlineLineBreak{}}, 100, metrics(), false, kMeasure);
  ASSERT_EQ(breaks.lines.size(), 2u);
  EXPECT_EQ(breaks.height, 40);
  EXPECT_EQ(breaks.lines[1].top, 20);
}

TEST(InlineLayout, WordsBreakWithTheirPunctuation) {
  struct Case {
    std::string text;
    float width;
    Lines want;
  } cases[] = {
      {"Hello, world", 80, {"Hello,", "world"}},                  // 10 px per character
      {"ab (word). cd", 70, {"ab", "(word).", "cd"}},             // no break inside the brackets
      {"x 10\xC2\xA0kg", 50, {"x", "10\xC2\xA0kg"}},               // no-break space joins
      {"\xE6\x88\x91\xE4\xBB\xAC\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82", 40,
       {"\xE6\x88\x91\xE4\xBB\xAC", "\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82"}},  // 。 stays
      {"   lead", 100, {"lead"}},                                  // leading spaces dropped
      {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},              // grapheme split
      {"ab abcdefghij", 55, {"ab ab", "cdefg", "hij"}},            // first piece fills the line
  };
  for (const auto& c : cases) {
    auto layout = layout_inline_flow({text_item(c.text)}, c.width, metrics(c.width), false, kMeasure);
    EXPECT_EQ(line_texts(layout), c.want) << c.text;
  }
  auto kept = layout_inline_flow({text_item("   lead")}, 100, metrics(), true, kMeasure);
  EXPECT_EQ(line_texts(kept), Lines{"   lead"});
}

TEST(InlineLayout, GraphemeWiderThanTheLineTakesItsOwnLine) {
  auto layout = layout_inline_flow({text_item("ab")}, 5, metrics(5), false, kMeasure);
  EXPECT_EQ(line_texts(layout), (Lines{"a", "b"}));
}

TEST(InlineLayout, TrailingSpacesNeverWidenALine) {
  auto layout = layout_inline_flow({text_item("ab   "), text_item("cd")}, 45, metrics(45), false, kMeasure);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[0].width, 20);
  EXPECT_EQ(layout.lines[0].fragments[0].text, "ab");
}

TEST(InlineLayout, AdjacentTextItemsFormOneWordButStaySeparateFragments) {
  auto layout = layout_inline_flow({text_item("x ab"), text_item("cd")}, 45, metrics(45), false, kMeasure);
  EXPECT_EQ(line_texts(layout), (Lines{"x", "ab|cd"}));
  EXPECT_EQ(layout.lines[1].fragments[1].item, 1u);
}

TEST(InlineLayout, ChipsMoveToTheNextLineOnlyWhenTheLineHasContent) {
  InlineItem chip = InlineAtomItem{std::nullopt, false, InlineChipAtom{"abcdefghij", std::nullopt, false}};
  // The chip is 10 x 6 + 16 = 76 wide.
  auto moved = layout_inline_flow({text_item("ab "), chip}, 80, metrics(80), false, kMeasure);
  EXPECT_EQ(line_texts(moved), (Lines{"ab", "[box]"}));
  auto overflow = layout_inline_flow({chip}, 50, metrics(50), false, kMeasure);
  ASSERT_EQ(overflow.lines.size(), 1u);
  EXPECT_FLOAT_EQ(overflow.lines[0].fragments[0].width, 76);
}

TEST(InlineLayout, SwatchWrapsInsideItsBox) {
  InlineAtomItem swatch{std::nullopt, false, InlineSwatchAtom{std::string(30, 'f'), 0, 30, std::nullopt}};
  // 30 characters of 10 px: 300 px of text in a 100 px flow.
  auto size = inline_atom_size(swatch, 100, metrics(100, 20, 1.0f), kMeasure);
  EXPECT_FLOAT_EQ(size.width, 100);
  EXPECT_FLOAT_EQ(size.height, 4 * 20);  // 84 px hold 8 characters: 4 lines
}

TEST(InlineLayout, MeasureTextBlockCountsEveryTerminator) {
  auto size = measure_text_block("ab\r\ncde\n", 20, 10, kMeasure);
  EXPECT_FLOAT_EQ(size.width, 30);
  EXPECT_FLOAT_EQ(size.height, 40);  // "ab", "", "cde", ""
}

}  // namespace
}  // namespace vantrell::ui
