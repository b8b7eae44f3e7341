#include "core/search/record_ranking.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/search/parallel_map.h"
#include "core/search/record_query_match.h"

namespace vantrell::search {
namespace {

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kNow = 1'700'000'000;

ClipRecord text_record(std::string id, std::string body, std::int64_t created = kNow) {
  ClipRecord r;
  r.id = std::move(id);
  r.kind = ClipKind::TextClipItem;
  r.body_text = std::move(body);
  r.create_time = UtcDateTime{created, 0};
  return r;
}

std::vector<std::string> ids_of(const std::vector<ClipRecord>& records) {
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r.id);
  return ids;
}

TEST(ParallelMap, WorkerCountsAndOrder) {
  EXPECT_EQ(parallel_worker_count(127), 1u);
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_EQ(parallel_worker_count(128), 2u);
  }
  EXPECT_EQ(parallel_worker_count(100000, 1), 1u);
  std::vector<int> items(1001);
  for (int i = 0; i < 1001; ++i) items[static_cast<std::size_t>(i)] = i;
  const auto doubled = parallel_map(items, [](int v) { return v * 2; });
  ASSERT_EQ(doubled.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(doubled[i], items[i] * 2);
}

TEST(ParallelMap, AFailingWorkerFailsTheCallWithoutPartialResults) {
  std::vector<int> items(512, 1);
  items[400] = 0;
  try {
    (void)parallel_map(items, [](int v) {
      if (v == 0) throw std::logic_error("bad item");
      return v;
    });
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "parallel_map worker panicked");
  }
}

TEST(RankRecords, TitleTierOutranksPlainTextWhateverTheScores) {
  ClipRecord plain_prefix = text_record("plain", "report final");  // plain text prefix: 100
  plain_prefix.title = "untitled note";
  ClipRecord titled = text_record("titled", "nothing here");
  titled.title = "the quarterly report";  // title substring only
  std::vector<ClipRecord> records{plain_prefix, titled};
  rank_records(records, {}, "report");
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"titled", "plain"}));
  EXPECT_GT(search_score(titled, "report", {}).score, 1'000'000u);
  EXPECT_EQ(search_score(plain_prefix, "report", {}).score, 100'100u);
  plain_prefix.title.reset();  // the preview text (the body) takes the title's place
  EXPECT_EQ(search_score(plain_prefix, "report", {}).score, 1'000'100u);
  ClipRecord described = text_record("d", "zzz");
  described.description = "report";
  EXPECT_EQ(search_score(described, "report", {}).score, 10'100u);
  EXPECT_EQ(search_score(described, "", {}).score, 0u);
}

TEST(RankRecords, PinsTimesAndRecentUse) {
  ClipRecord pinned_old = text_record("pinned", "alpha beta", kNow - 365 * kDay);
  pinned_old.is_top = true;
  ClipRecord today = text_record("today", "alpha", kNow);
  std::vector<ClipRecord> records{today, pinned_old};
  rank_records(records, {}, "");
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"pinned", "today"}));
  rank_records(records, {}, "alpha");  // "alpha" is a whole prefix of both; equal scores keep pins first
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"pinned", "today"}));
  rank_records(records, {}, "beta");
  EXPECT_EQ(ids_of(records).front(), "pinned");
  ClipRecord better = text_record("better", "gamma", kNow);
  ClipRecord pinned_worse = text_record("pw", "xx gamma", kNow);
  pinned_worse.is_top = true;
  std::vector<ClipRecord> scored{pinned_worse, better};
  rank_records(scored, {}, "gamma");
  EXPECT_EQ(ids_of(scored), (std::vector<std::string>{"better", "pw"}));

  ClipRecord used = text_record("used", "x", kNow - 7 * kDay);
  used.last_access = UtcDateTime{kNow - 60, 0};
  ClipRecord fresh = text_record("fresh", "x", kNow - 3600);
  std::vector<ClipRecord> recent{fresh, used};
  rank_records(recent, {1, 1}, "");
  EXPECT_EQ(ids_of(recent), (std::vector<std::string>{"used", "fresh"}));
  rank_records(recent, {0, 1}, "");  // the flag must be present
  EXPECT_EQ(ids_of(recent), (std::vector<std::string>{"fresh", "used"}));
  // Equal times: sub-index ascending.
  ClipRecord a = text_record("a", "x");
  ClipRecord b = text_record("b", "x");
  a.sub_index = 2;
  b.sub_index = 1;
  std::vector<ClipRecord> ties{a, b};
  rank_records(ties, {}, "x");
  EXPECT_EQ(ids_of(ties), (std::vector<std::string>{"b", "a"}));
}

TEST(RankRecords, SameOrderOnOneThreadOrMany) {
  std::vector<ClipRecord> records;
  for (int i = 0; i < 300; ++i) {
    records.push_back(text_record(std::string("r").append(std::to_string(i)), (i % 3 == 0 ? "apple pie " : "pineapple ") + std::to_string(i),
                                  kNow - i % 7));
  }
  auto one = records;
  auto many = records;
  rank_records(one, {}, "apple", 1);
  rank_records(many, {}, "apple");
  EXPECT_EQ(ids_of(one), ids_of(many));
}

TEST(OrderRecords, WordsAndIdLists) {
  std::vector<ClipRecord> records{text_record("n", "x", kNow), text_record("o", "x", kNow - 10),
                                  text_record("m", "x", kNow - 5)};
  order_records(records, {}, "Ascending");
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"o", "m", "n"}));
  order_records(records, {}, "DESCENDING");
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"n", "m", "o"}));
  order_records(records, {"o", "x", "o"}, "");
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"o", "n", "m"}));
}

TEST(ProcessFilter, NamesAndForeground) {
  using Names = std::optional<std::vector<std::string>>;
  EXPECT_TRUE(process_matches_filter("a.exe", std::nullopt, ""));
  EXPECT_TRUE(process_matches_filter("a.exe", Names{{" ", ""}}, ""));
  EXPECT_TRUE(process_matches_filter("code.exe", Names{{"Code"}}, ""));
  EXPECT_TRUE(process_matches_filter("Code", Names{{"CODE.EXE"}}, ""));
  EXPECT_FALSE(process_matches_filter("code.exe", Names{{"Foreground"}}, ""));
  EXPECT_TRUE(process_matches_filter("code.exe", Names{{"Foreground"}}, "Code"));
  EXPECT_FALSE(process_matches_filter("code.exe", Names{{"Foreground"}}, "notepad.exe"));
  EXPECT_FALSE(process_matches_filter("", Names{{"x"}}, ""));
}

TEST(TextHelpers, ContainsListAndTake) {
  EXPECT_TRUE(text_contains_ignore_case("Hello", ""));
  EXPECT_TRUE(text_contains_ignore_case("Hello", "ELL"));
  EXPECT_FALSE(text_contains_ignore_case("Hé", "É"));  // ASCII folding only
  EXPECT_TRUE(list_contains_ignore_case({" Code "}, "code"));
  EXPECT_FALSE(list_contains_ignore_case({"code"}, " code"));
  EXPECT_FALSE(list_contains_ignore_case({"  "}, ""));
  std::unordered_map<std::string, ClipRecord> map{{"a", text_record("a", "x")}, {"b", text_record("b", "y")}};
  const auto taken = take_records_by_ids(map, {"b", "zz", "b", "a"});
  EXPECT_EQ(ids_of(taken), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(map.empty());
}

TEST(MatchRecordText, KindsImagesAndPlaceholder) {
  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the fresh record's strings as unset
  image.title = "(No Title)";
#pragma GCC diagnostic pop
  image.image_path = "C:\\Images\\sunset-beach.png\\";
  EXPECT_FALSE(match_record_text(image, "no title"));
  EXPECT_TRUE(match_record_text(image, "sunset"));
  EXPECT_TRUE(match_record_text(image, "  "));
  image.description = "no title at all";
  EXPECT_TRUE(match_record_text(image, "no title"));
  ClipRecord nameless = image;
  nameless.description.clear();
  nameless.image_path = "\\";
  EXPECT_FALSE(match_record_text(nameless, "png"));

  ClipRecord link;
  link.kind = ClipKind::LinkClipItem;
  link.title = "Search docs";
  link.body_text = "https://example.org/x";
  EXPECT_TRUE(match_record_text(link, "docs"));
  EXPECT_TRUE(match_record_text(link, "example"));
  EXPECT_FALSE(match_record_text(link, "nothing"));
}

TEST(ClipRecordMatchesQuery, KindTable) {
  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the fresh record's strings as unset
  image.body_text = "cat";
#pragma GCC diagnostic pop
  EXPECT_TRUE(clip_record_matches_query(image, ""));
  EXPECT_FALSE(clip_record_matches_query(image, "cat"));
  ClipRecord favorite;
  favorite.kind = ClipKind::FavoriteClipItem;
  favorite.body_text = "cat";
  EXPECT_FALSE(clip_record_matches_query(favorite, ""));
  ClipRecord command;
  command.kind = ClipKind::CmdClipItem;
  command.body_text = "Git Status";
  EXPECT_TRUE(clip_record_matches_query(command, "status"));
  EXPECT_FALSE(clip_record_matches_query(command, "gst"));
  EXPECT_TRUE(clip_record_matches_query(command, ""));
  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {"C:\\a\\report.docx", "C:\\b\\photo.jpg"};
  EXPECT_TRUE(clip_record_matches_query(files, "photo jpg"));
  EXPECT_FALSE(clip_record_matches_query(files, "report jpg"));
  ClipRecord action;
  action.kind = ClipKind::ActionClipItem;
  action.body_text = R"({"Id":"x1","Title":"Translate text","Description":"into English"})";
  EXPECT_TRUE(clip_record_matches_query(action, "english"));
  action.body_text = "{broken";
  EXPECT_FALSE(clip_record_matches_query(action, "english"));
  ClipRecord text = text_record("t", "中国人");
  EXPECT_TRUE(clip_record_matches_query(text, "zgr"));
  ClipRecord empty_body;
  EXPECT_FALSE(clip_record_matches_query(empty_body, "x"));
}

}  // namespace
}  // namespace vantrell::search
