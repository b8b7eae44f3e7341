#include "core/list_items/list_highlight.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_items/dto_test_services.h"
#include "core/list_items/list_text.h"

namespace vantrell {

void PrintTo(const HighlightedText& h, std::ostream* os) {
  *os << '"' << h.text << "\" [";
  for (const HighlightHitRangeDto& hit : h.hits) *os << hit.start << ".." << hit.end << ' ';
  *os << ']';
}

namespace {

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ListText, CutAtAThousandUtf16Units) {
  const std::string ascii(5000, 'x');
  EXPECT_EQ(cut_list_text(ascii), std::string(1000, 'x') + "...");
  EXPECT_EQ(cut_list_text("  " + std::string(1000, 'y') + "\n"), std::string(1000, 'y'));
  EXPECT_EQ(cut_list_text(" \t "), "");
  // An emoji (two units) across the cut leaves half a pair: U+FFFD.
  EXPECT_EQ(cut_list_text(std::string(999, 'a') + "😀b"), std::string(999, 'a') + "\uFFFD...");
  EXPECT_EQ(cut_list_text(std::string(998, 'a') + "😀b"), std::string(998, 'a') + "😀...");
  EXPECT_EQ(cut_list_text(repeat("中", 1001)), repeat("中", 1000) + "...");
}

TEST(ListText, Utf16Slices) {
  const std::string text = "a😀中b";  // units: a | 😀 😀 | 中 | b
  EXPECT_EQ(utf16_slice(text, 0, 5), text);
  EXPECT_EQ(utf16_slice(text, 1, 3), "😀");
  EXPECT_EQ(utf16_slice(text, 2, 4), "\uFFFD中");
  EXPECT_EQ(utf16_slice(text, 0, 2), "a\uFFFD");
  EXPECT_EQ(utf16_slice(text, 4, 9), "b");
}

TEST(ListText, FileNamesAndDisplayText) {
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c :
       {Case{"C:\\img\\a.png\\", "a.png"}, Case{"  C:\\img\\b.jpg  ", "b.jpg"}, Case{"C:/img/c.gif//", "c.gif"},
        Case{"C:\\", ""}, Case{"C:", ""}, Case{"C:\\x\\..", ""}, Case{"", ""}}) {
    EXPECT_EQ(image_file_name(c.path), c.name) << c.path;
  }
  EXPECT_EQ(list_display_text("", "hello"), "hello");
  EXPECT_EQ(list_display_text("(NO TITLE)", "hello"), "hello");
  EXPECT_EQ(list_display_text("(no title)", ""), "(no title)");
  EXPECT_EQ(list_display_text("Title", "hello"), "Title");
  EXPECT_EQ(non_blank_file_paths({"", "  ", "C:\\a", "\t"}), std::vector<std::string>{"C:\\a"});
}

class Highlight : public ::testing::Test {
 protected:
  testing::DtoTestServices fake;
  HighlightedText excerpt(std::string_view text, std::string_view query) {
    return highlight_text_excerpt(text, query, fake.services);
  }
};

TEST_F(Highlight, WhiteSpaceIsNormalisedBeforeMatching) {
  EXPECT_EQ(excerpt("hello   world", "world"), (HighlightedText{"hello world", {{6, 11}}}));
  EXPECT_EQ(excerpt("  hello\n\u3000world ", "hello"), (HighlightedText{"hello world", {{0, 5}}}));
  EXPECT_EQ(excerpt("  ", "x"), (HighlightedText{"", {}}));
  EXPECT_EQ(excerpt("a  b", " "), (HighlightedText{"a  b", {}}));
  EXPECT_EQ(excerpt("a  b", "zzz"), (HighlightedText{"a b", {}}));
}

TEST_F(Highlight, ExcerptWindowsAroundTheHits) {
  struct Case {
    const char* name;
    std::string text;
    std::string query;
    std::string expected;
    std::vector<HighlightHitRangeDto> hits;
  };
  const Case cases[] = {
      {"one hit in the middle",
       std::string(300, 'a') + "HIT!!" + std::string(195, 'b'),
       "HIT!!",
       "..." + std::string(40, 'a') + "HIT!!" + std::string(140, 'b') + "...",
       {{43, 48}}},
      {"hits spanning more than a window",
       std::string(10, 'a') + "X" + std::string(388, 'a') + "X" + std::string(100, 'a'),
       "X",
       "..." + std::string(175, 'a') + "X" + std::string(24, 'a') + "...",
       {{178, 179}}},
      {"hit at the start", "HELLO" + std::string(295, 'a'), "HELLO", "HELLO" + std::string(140, 'a') + "...", {{0, 5}}},
      {"exactly 200 units stay whole", "HIT" + std::string(197, 'a'), "HIT", "HIT" + std::string(197, 'a'), {{0, 3}}},
      {"201 units are cut", "HIT" + std::string(198, 'a'), "HIT", "HIT" + std::string(140, 'a') + "...", {{0, 3}}},
      {"CJK counts one unit a character",
       repeat("中", 300) + "查找" + repeat("中", 198),
       "查找",
       "..." + repeat("中", 40) + "查找" + repeat("中", 140) + "...",
       {{43, 45}}},
      {"an emoji cut in half at the window start",
       std::string(259, 'a') + "😀" + std::string(39, 'a') + "HIT!!" + std::string(195, 'b'),
       "HIT!!",
       "...\uFFFD" + std::string(39, 'a') + "HIT!!" + std::string(140, 'b') + "...",
       {{43, 48}}},
      {"emoji before the hit shifts it by two units", "😀😀 find me", "find", "😀😀 find me", {{5, 9}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excerpt(c.text, c.query), (HighlightedText{c.expected, c.hits})) << c.name;
  }
}

TEST_F(Highlight, HitsOutsideTheTextAreDropped) {
  fake.services.highlight_hit_ranges = [](std::string_view, std::string_view) {
    return std::optional<std::vector<HighlightHitRangeDto>>({{-1, 2}, {0, 2}, {3, 3}, {4, 9}, {2, 4}});
  };
  EXPECT_EQ(validated_hit_ranges("abcd", "q", fake.services), (HighlightedText{"abcd", {{0, 2}, {2, 4}}}));
}

TEST_F(Highlight, ListItemFallsBackToTheRecordsOtherTexts) {
  ClipRecord file;
  file.kind = ClipKind::FileClipItem;
  file.file_paths = {"C:\\docs\\a.txt", "C:\\work\\target.txt"};
  // The display text is the first file's name; the first fallback (the same
  // name) is skipped, the plain text (the paths joined) is hit.
  const auto found = highlight_list_item(file, "a.txt", "work", fake.services);
  EXPECT_EQ(found, (HighlightedText{"C:\\docs\\a.txt,C:\\work\\target.txt", {{17, 21}}}));
  EXPECT_EQ(std::count(fake.matched_texts.begin(), fake.matched_texts.end(), "a.txt"), 1);

  ClipRecord text;
  text.title = "hello   world";
  text.body_text = "body";
  text.description = "where the needle hides";
  EXPECT_EQ(highlight_list_item(text, "hello   world", "needle", fake.services),
            (HighlightedText{"where the needle hides", {{10, 16}}}));
  EXPECT_EQ(highlight_list_item(text, "hello   world", "absent", fake.services),
            (HighlightedText{"hello   world", {}}));
  EXPECT_EQ(highlight_list_item(text, "hello   world", "   ", fake.services), (HighlightedText{"hello   world", {}}));
  EXPECT_EQ(highlight_list_item(text, "hello   world", std::nullopt, fake.services),
            (HighlightedText{"hello   world", {}}));

  ClipRecord action;
  action.kind = ClipKind::ActionClipItem;
  action.body_text = R"({"Id":"act-1","Title":"Rename","Description":"gives files new names"})";
  EXPECT_EQ(highlight_list_item(action, "Rename", "new", fake.services),
            (HighlightedText{"gives files new names", {{12, 15}}}));
}

}  // namespace
}  // namespace vantrell
