#include "core/search/history_search_index.h"

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/test_corpus.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"
#include "core/store/usage_store.h"

namespace vantrell::search {
namespace {

constexpr std::int64_t kBase = 1'690'000'000;

class HistorySearchIndexTest : public testing::StoreTest {
 protected:
  void fill(HistoryStore& store, std::size_t count) {
    std::vector<ClipRecord> records;
    for (std::size_t n = 0; n < count; ++n) records.push_back(generator_.record(n, kBase));
    ASSERT_TRUE(insert_clip_records(store, records));
    for (std::size_t i = 0; i < 200; ++i) {
      queries_.push_back(prepare_fuzzy_query(generator_.query_from(record_plain_text(records[generator_.pick(count)]))));
    }
  }

  // Every filter in turn, with and without a query, both sort modes.
  HistorySearchRequest request(std::size_t i) {
    HistorySearchRequest r;
    r.query = i % 10 == 9 ? std::string() : queries_[i % queries_.size()];
    if (i % 7 == 0) r.hidden_ids = {"rec-1", "rec-5", "rec-" + std::to_string(i)};
    if (i % 5 == 1) {
      r.category = [](const ClipRecord& c) {
        return c.kind == ClipKind::TextClipItem || c.kind == ClipKind::HtmlClipItem;
      };
    }
    if (i % 5 == 2) {
      r.category = [](const ClipRecord& c) {
        return text::or_empty(c.body_text).starts_with("http") || text::or_empty(c.title).starts_with("http");
      };
    }
    r.pin_filter = static_cast<std::int32_t>(i % 3);
    if (i % 6 == 3) r.process_names = std::vector<std::string>{"Code"};
    if (i % 6 == 4) r.process_names = std::vector<std::string>{"foreground", " chrome "};
    r.foreground_process = "notepad";
    if (i % 4 == 1) r.usage_filter = 1;
    if (i % 4 == 2) r.usage_filter = 2;
    if (i % 8 == 5) {
      const UtcDateTime after{kBase + 200'000, 0};
      r.create_time_passes = [after](const UtcDateTime& t) { return t >= after; };
    }
    if (i % 2 == 1) r.sort = SortMode{1, 1};
    r.skip = (i % 3) * 10;
    r.take = 50;
    return r;
  }

  void expect_agreement(HistoryStore& store, const HistorySearchIndex& index, std::size_t from, std::size_t count) {
    auto records = load_history_records(store);
    ASSERT_TRUE(records);
    for (std::size_t i = from; i < from + count; ++i) {
      const HistorySearchRequest req = request(i);
      const HistorySearchResult plain = evaluate_history_request(*records, req);
      const HistorySearchResult fast = index.search(req);
      ASSERT_EQ(fast.ranked_ids, plain.ranked_ids) << "request " << i << " query '" << req.query << "'";
      ASSERT_EQ(fast.page_ids, plain.page_ids) << "request " << i;
      ASSERT_EQ(fast.page_hits, plain.page_hits) << "request " << i;
    }
  }

  testing::CorpusGenerator generator_{20240601};
  std::vector<std::string> queries_;
};

TEST_F(HistorySearchIndexTest, AnswersAsThePlainEvaluationThroughWritesAndOutsideCommits) {
  HistoryStore store = open();
  fill(store, 1500);
  HistorySearchIndex index;
  ASSERT_TRUE(index.refresh(store));
  EXPECT_EQ(index.record_count(), 1500u);
  std::size_t matched_somewhere = 0;
  for (std::size_t i = 0; i < 20; ++i) matched_somewhere += index.search(request(i * 10)).total() > 0 ? 1 : 0;
  EXPECT_GT(matched_somewhere, 10u);  // the queries are drawn from the corpus
  expect_agreement(store, index, 0, 100);

  // The store's own writes: inserts, edits, pins, deletes, usage.
  std::vector<ClipRecord> added;
  for (std::size_t n = 1500; n < 1530; ++n) added.push_back(generator_.record(n, kBase));
  added[0].create_time = UtcDateTime{kBase + 50, 0};  // ties with an older row
  for (const ClipRecord& r : added) ASSERT_TRUE(insert_clip_record(store, r));
  for (std::size_t n = 10; n < 20; ++n) {
    auto record = get_clip_record(store, "rec-" + std::to_string(n * 7));
    ASSERT_TRUE(record);
    record->body_text = generator_.body();
    record->title = n % 2 ? std::optional<std::string>("中国人 edited") : std::nullopt;
    record->is_top = n % 3 == 0;
    ASSERT_TRUE(update_clip_record(store, *record));
  }
  for (std::size_t n = 300; n < 310; ++n) ASSERT_TRUE(delete_clip_record(store, "rec-" + std::to_string(n)));
  ASSERT_TRUE(record_usage(store, clip_usage_key("rec-400")));
  ASSERT_TRUE(index.refresh(store));
  EXPECT_EQ(index.full_loads(), 1u);
  EXPECT_EQ(index.record_count(), 1520u);
  expect_agreement(store, index, 100, 40);

  // Another connection's commit: the index loads everything again.
  {
    HistoryStore other = open();
    ASSERT_TRUE(insert_clip_record(other, generator_.record(5000, kBase)));
    ASSERT_TRUE(delete_clip_record(other, "rec-401"));
  }
  ASSERT_TRUE(index.refresh(store));
  EXPECT_EQ(index.full_loads(), 2u);
  expect_agreement(store, index, 140, 20);
}

// Texts whose normal form differs from the text as given, characters that
// the letter and pair filters must not lose, and queries that only the
// kind-specific match (term by term) finds.
TEST_F(HistorySearchIndexTest, AgreesOnTextsTheFiltersCouldMisjudge) {
  HistoryStore store = open();
  const std::vector<std::pair<ClipKind, std::vector<std::string>>> texts = {
      {ClipKind::TextClipItem, {"ＡＢＣ report ﬁle"}},
      {ClipKind::TextClipItem, {"豈 compatibility 中国"}},
      {ClipKind::TextClipItem, {"㐀㐁 extension a|b 北京"}},
      {ClipKind::TextClipItem, {"weather report tomorrow 天气预报"}},
      {ClipKind::TextClipItem, {"  leading blanks\tand TABS  "}},
      {ClipKind::TextClipItem, {"Straße groß STRASSE"}},
      {ClipKind::LinkClipItem, {"Quarterly Meeting", "https://example.org/meeting?x=1"}},
      {ClipKind::FileClipItem, {"C:\\Data\\数据分析报告.xlsx", "D:\\notes\\report.docx"}},
      {ClipKind::TextClipItem, {"中华人民共和国 国歌 义勇军进行曲"}},
      {ClipKind::TextClipItem, {"x"}},
  };
  std::int64_t ms = kBase * 1000;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ClipRecord r = testing::text_record("odd-" + std::to_string(i), ms += 1000);
    r.kind = texts[i].first;
    if (r.kind == ClipKind::LinkClipItem) {
      r.title = texts[i].second[0];
      r.body_text = texts[i].second[1];
    } else if (r.kind == ClipKind::FileClipItem) {
      r.file_paths = texts[i].second;
      r.body_text = text::join(r.file_paths, "\n");
    } else {
      r.body_text = texts[i].second[0];
    }
    ASSERT_TRUE(insert_clip_record(store, r));
  }
  HistorySearchIndex index;
  ASSERT_TRUE(index.refresh(store));
  auto records = load_history_records(store);
  ASSERT_TRUE(records);
  const char* queries[] = {"abc",   "ABC",       "file",    "fi",         "豈",    "豈",      "中国 report",
                           "㐀",    "a|b",       "b",       "bj",         "beijing", "tianqi", "report 天气",
                           "tqyb",  "weather 预报", "zhong'guo", "zg",     "strasse", "STRASSE", "groß",
                           "tabs",  "meeting example", "example meeting", "qm", "数据 docx", "报告", "gg",
                           "zhrmghg", "中人共", "x", "report.docx", "'", "guoge yiyongjun"};
  std::size_t found = 0;
  for (const char* query : queries) {
    for (const bool prepared : {true, false}) {
      HistorySearchRequest req;
      req.query = prepared ? prepare_fuzzy_query(query) : std::string(query);
      if (req.query.empty()) continue;
      req.take = 20;
      const HistorySearchResult plain = evaluate_history_request(*records, req);
      const HistorySearchResult fast = index.search(req);
      EXPECT_EQ(fast, plain) << "query '" << req.query << "'";
      found += plain.total() > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(found, 40u);  // most queries find something, so the answers say something
}

TEST_F(HistorySearchIndexTest, AWriteTheJournalDidNotSeeLoadsEverythingAgain) {
  HistoryStore store = open();
  fill(store, 100);
  HistorySearchIndex index;
  ASSERT_TRUE(index.refresh(store));
  ASSERT_TRUE(index.refresh(store));
  EXPECT_EQ(index.full_loads(), 1u);
  ASSERT_TRUE(execute_in_writer_scope(store, "UPDATE clip_item SET is_top=1 WHERE id='rec-3'"));
  ASSERT_TRUE(insert_clip_record(store, generator_.record(100, kBase)));  // journalled, after the gap
  ASSERT_TRUE(index.refresh(store));
  EXPECT_EQ(index.full_loads(), 2u);
  expect_agreement(store, index, 0, 20);
}

}  // namespace
}  // namespace vantrell::search
