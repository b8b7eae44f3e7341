#include "core/search/launcher_matcher.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/search/clip_fuzzy.h"

namespace vantrell::search {
namespace {

LauncherQuery query(std::string_view text) { return prepare_launcher_query(prepare_fuzzy_query(text)); }

ClipRecord text_item(std::string body, std::optional<std::string> title = std::nullopt) {
  ClipRecord r;
  r.id = "h";
  r.kind = ClipKind::TextClipItem;
  r.body_text = std::move(body);
  r.title = std::move(title);
  return r;
}

FavorRecord text_favorite(std::string name, std::string body) {
  FavorRecord f;
  f.id = "f";
  f.name = std::move(name);
  f.body_text = std::move(body);
  return f;
}

TEST(LauncherMatcher, EmptyQueryMatchesEverythingWithScoreZero) {
  const auto q = query("");
  auto h = index_history_record(text_item("anything"));
  auto f = index_favorite(text_favorite("n", "b"));
  EXPECT_TRUE(match_history_index(q, *h));
  EXPECT_TRUE(match_favorite_index(q, *f));
  EXPECT_EQ(history_score(q, *h), 0u);
  EXPECT_EQ(favorite_score(q, *f), 0u);
}

TEST(LauncherMatcher, HistoryTestsCompareUnitsExactly) {
  const auto q = query("hello");
  EXPECT_TRUE(match_history_index(q, *index_history_record(text_item("say hello"))));
  EXPECT_FALSE(match_history_index(q, *index_history_record(text_item("Say Hello"))));
  // A favourite named so is still found by the lower-case containment.
  EXPECT_TRUE(match_favorite_index(q, *index_favorite(text_favorite("Say Hello", ""))));
  const PreparedText hello("Hello");
  EXPECT_EQ(launcher_field_score(q, hello, true), 1000u);
}

TEST(LauncherMatcher, NoTitleMarkerIsNoTitle) {
  auto h = index_history_record(text_item("body", "(No Title)"));
  EXPECT_FALSE(h->title.has_value());
  EXPECT_EQ(h->title_text->text(), "(No Title)");
}

TEST(LauncherMatcher, ImageMatchesOnlyTitleDescriptionOrFileName) {
  ClipRecord r;
  r.kind = ClipKind::ImageClipItem;
  r.body_text = "secret body";
  r.image_path = "C:\\pics\\holiday.png\\";
  auto h = index_history_record(r);
  EXPECT_FALSE(match_history_index(query("secret"), *h));
  EXPECT_TRUE(match_history_index(query("holiday"), *h));
  r.description = "beach photo";
  EXPECT_TRUE(match_history_index(query("beach"), *index_history_record(r)));
}

TEST(LauncherMatcher, FavouriteTwoWordQuery) {
  EXPECT_TRUE(match_favorite_index(query("alpha beta"), *index_favorite(text_favorite("x", "beta and alpha"))));
  EXPECT_TRUE(match_favorite_index(query("alpha beta"), *index_favorite(text_favorite("beta alpha", "none"))));
  EXPECT_TRUE(match_favorite_index(query("alpha beta"), *index_favorite(text_favorite("ALPHA BETA", "none"))));
  EXPECT_FALSE(match_favorite_index(query("alpha beta"), *index_favorite(text_favorite("alpha", "gamma"))));
}

TEST(LauncherMatcher, FieldScores) {
  const PreparedText text("Weekly Report");
  struct Case {
    const char* q;
    std::uint32_t title;
    std::uint32_t other;
  };
  for (const Case& c : {Case{"weekly", 800, 350}, Case{"report weekly", 650, 250}, Case{"weekly wr", 500, 200},
                        Case{"weekly rpt", 0, 0}, Case{"weekly report", 1000, 450}, Case{"ly rep", 700, 300}}) {
    EXPECT_EQ(launcher_field_score(query(c.q), text, true), c.title) << c.q;
    EXPECT_EQ(launcher_field_score(query(c.q), text, false), c.other) << c.q;
  }
}

TEST(LauncherMatcher, UnitTier) {
  const PreparedText zgr("中国人");
  EXPECT_TRUE(match_term(zgr, prepare_match_term("guoren")));
  EXPECT_TRUE(match_term(zgr, prepare_match_term("zgr")));
  const PreparedText long_name("中华人民共和国");
  EXPECT_TRUE(match_term(long_name, prepare_match_term("zgg")));
  // Four units skipped in a row are allowed, five are not.
  EXPECT_TRUE(match_term(PreparedText("中一二三四国"), prepare_match_term("zg")));
  EXPECT_FALSE(match_term(PreparedText("中一二三四五国"), prepare_match_term("zg")));
}

TEST(LauncherMatcher, NearSequenceLooksOnlyAtTheStart) {
  std::string text(70, 'x');
  text += "你好";
  EXPECT_FALSE(match_term(PreparedText(text), prepare_match_term("你好x")));
  EXPECT_TRUE(match_term(PreparedText("你们好"), prepare_match_term("你好")));
}

TEST(LauncherMatcher, WordPrefixesAreCaseExact) {
  EXPECT_TRUE(match_term(PreparedText("hello world"), prepare_match_term("hw")));
  EXPECT_FALSE(match_term(PreparedText("Hello World"), prepare_match_term("hw")));
}

TEST(LauncherMatcher, PinyinIndexKeepsThirtyWordStarts) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty.append("w").append(std::to_string(i)).append(" ");
  const PreparedText text(forty);
  EXPECT_EQ(text.pinyin().count, 30u);
  const PreparedText spaced("ab cd ef");
  EXPECT_EQ(spaced.pinyin().count, 3u);
  EXPECT_EQ(spaced.pinyin().starts[2], 6);
}

TEST(LauncherMatcher, EqualTextsInOneCandidateShareOnePreparedText) {
  ClipRecord r = text_item("same", "same");
  auto h = index_history_record(r);
  EXPECT_EQ(h->title_text, h->plain);
  EXPECT_EQ(h->extras.front(), h->title_text);
}

TEST(LauncherMatcher, AlreadyNormalisedKeySharesItsRecord) {
  const PreparedText already("abc");
  EXPECT_EQ(&already.key_form(), &already);
  const PreparedText upper("ABC");
  EXPECT_NE(&upper.key_form(), &upper);
  EXPECT_EQ(upper.key_form().text(), "abc");
  EXPECT_EQ(already.nfkc_variant(), nullptr);
  EXPECT_NE(PreparedText("ｆｕｌｌ").nfkc_variant(), nullptr);
}

TEST(LauncherMatcher, ConcurrentFirstUseComputesEachFormOnce) {
  const PreparedText text("中文 mixed Text ｆｕｌｌ");
  const std::uint64_t before = prepared_form_computations();
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      (void)text.units();
      (void)text.lower();
      (void)text.nfkc_variant();
      (void)text.pinyin();
      (void)text.match_units();
      (void)text.word_runs();
      (void)text.key_form();
    });
  }
  for (auto& t : threads) t.join();
  // Seven forms, each computed once whatever the number of threads.
  EXPECT_EQ(prepared_form_computations() - before, 7u);
  const std::uint64_t again = prepared_form_computations();
  (void)text.pinyin();
  (void)text.lower();
  EXPECT_EQ(prepared_form_computations(), again);
}

}  // namespace
}  // namespace vantrell::search
