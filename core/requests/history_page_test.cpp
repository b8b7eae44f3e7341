#include "core/requests/history_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/host/host_test_support.h"
#include "core/json/json_codec.h"
#include "core/requests/dispatch_host_request.h"
#include "core/requests/list_sessions.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/history_search_request.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

constexpr std::int64_t kNowMs = 1'700'000'000'000;

json::Value parse(std::string_view text) {
  auto value = json::from_text<json::Value>(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : json::Value();
}

std::int64_t int_at(const json::Value& v, std::string_view key) { return v.find(key)->as_i64().value_or(-1); }

std::vector<std::string> item_ids(const json::Value& reply, std::string_view list = "items") {
  std::vector<std::string> ids;
  for (const json::Value& item : *reply.find(list)->as_array()) ids.push_back(*item.find("id")->as_string());
  return ids;
}

class HistoryPageTest : public testing::HostTest {
 protected:
  HistoryPageTest() : clock_(UtcDateTime::from_unix_ms(kNowMs)) {
    HostRegistrations registrations;
    register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
    auto in = inputs(std::move(registrations));
    in.clock = &clock_;
    auto opened = open_host(std::move(in));
    EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error());
    if (opened) host_ = std::move(*opened);
  }

  void insert(const std::vector<ClipRecord>& records) {
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, records).has_value());
  }

  Result<json::Value> call(std::string_view method, std::string_view params) {
    const auto& handlers = host_.shared->services.request_handlers;
    return handlers.at(std::string(method))(host_, parse(params));
  }

  Result<json::Value> search(std::string params) { return call("clip.items.search", params); }

  // A history with tie groups whose store row order differs from the
  // sub-index order, pins spread through it and a pending clear.
  void fill_ties(std::size_t count) {
    std::vector<ClipRecord> records;
    for (std::size_t n = 0; n < count; ++n) {
      ClipRecord r = testing::text_record("r" + std::to_string(n), kNowMs - 3'600'000 - static_cast<std::int64_t>(n / 5) * 1000,
                                          static_cast<std::int32_t>(4 - n % 5), n % 13 == 0);
      r.body_text = (n % 3 == 0 ? "alpha report " : "alpha notes ") + r.id;
      r.usage_count = static_cast<std::int32_t>(n % 4);
      if (n % 4 == 1) r.last_access = UtcDateTime::from_unix_ms(kNowMs - static_cast<std::int64_t>(n) * 100);
      records.push_back(std::move(r));
    }
    insert(records);
    auto state = lock_host_state(*host_.shared);
    state->pending_clear = PendingClear{"c1", {"r3", "r10", "r77"}, "all", {}, 0, 5000};
  }

  // What the plain evaluation over every record lists, in order.
  std::vector<std::string> expected_order(std::string_view query, bool recent_use, bool last_week) {
    auto store = store_handle(*host_.shared).lock();
    auto records = load_history_records(*store);
    EXPECT_TRUE(records.has_value());
    search::HistorySearchRequest request;
    request.query = search::prepare_fuzzy_query(query);
    request.hidden_ids = {"r3", "r10", "r77"};
    if (recent_use) request.sort = search::SortMode{1, 1};
    if (last_week) {
      const UtcDateTime threshold{clock_.now_utc().unix_seconds - 7 * kSecondsPerDay, 0};
      request.create_time_passes = [threshold](const UtcDateTime& t) { return t >= threshold; };
    }
    request.take = 1'000'000;
    return search::evaluate_history_request(std::move(*records), request).ranked_ids;
  }

  ManualClock clock_;
  Host host_;
};

TEST_F(HistoryPageTest, PagesWalkEveryRecordOnceInListOrder) {
  fill_ties(1103);
  const struct {
    std::string extra;
    std::string query;
    bool recent_use;
    bool last_week;
  } ways[] = {
      {"", "", false, false},                               // store listing
      {R"(,"sortType":1)", "", true, false},                // store listing by recent use
      {R"(,"query":"alpha")", "alpha", false, false},       // relevance scan
      {R"(,"query":"report","sortType":1)", "report", true, false},
      {R"(,"createTimeFilter":7)", "", false, true},        // time-filtered scan
      {R"(,"createTimeFilter":7,"query":"notes")", "notes", false, true},
  };
  for (const auto& way : ways) {
    const std::vector<std::string> expected = expected_order(way.query, way.recent_use, way.last_week);
    ASSERT_FALSE(expected.empty());
    for (int take : {7, 50, 500}) {
      SCOPED_TRACE(way.extra + " take " + std::to_string(take));
      std::vector<std::string> walked;
      std::int64_t skip = 0;
      for (int guard = 0; guard < 1000; ++guard) {
        auto page = search(R"({"webSessionId":"s","skip":)" + std::to_string(skip) + R"(,"take":)" +
                           std::to_string(take) + way.extra + "}");
        ASSERT_TRUE(page.has_value()) << page.error().to_string();
        EXPECT_EQ(int_at(*page, "total"), static_cast<std::int64_t>(expected.size()));
        const auto ids = item_ids(*page);
        walked.insert(walked.end(), ids.begin(), ids.end());
        EXPECT_EQ(int_at(*page, "nextSkip"), skip + static_cast<std::int64_t>(ids.size()));
        if (!*page->find("hasMore")->as_bool()) break;
        skip = int_at(*page, "nextSkip");
      }
      EXPECT_EQ(walked, expected);
    }
  }
}

TEST_F(HistoryPageTest, SessionIdAndPagingRules) {
  fill_ties(700);
  const struct {
    std::string params;
    std::string error;  // empty when answered
    std::int64_t skip, take, items;
  } cases[] = {
      {"null", "Request body is required.", 0, 0, 0},
      {"{}", "webSessionId is required.", 0, 0, 0},
      {R"({"sessionId":"s"})", "", 0, 100, 100},
      {R"({"webSessionId":"  ","sessionId":"s"})", "webSessionId is required.", 0, 0, 0},
      {R"({"webSessionId":"s","take":0})", "", 0, 100, 100},
      {R"({"webSessionId":"s","take":-3})", "", 0, 100, 100},
      {R"({"webSessionId":"s","take":1000})", "", 0, 500, 500},
      {R"({"webSessionId":"s","skip":-5,"take":10})", "", 0, 10, 10},
      // Does not decode: defaults, but the session id is still read.
      {R"({"webSessionId":"s","skip":"20","take":5,"query":"report"})", "", 0, 100, 100},
      {R"({"skip":"x","sessionId":" "})", "webSessionId is required.", 0, 0, 0},
      // A query of blanks is browsing.
      {R"({"webSessionId":"s","query":"   ","skip":690})", "", 690, 100, 7},
      {R"({"webSessionId":"s","skip":5000})", "", 5000, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    auto reply = search(c.params);
    if (!c.error.empty()) {
      ASSERT_FALSE(reply.has_value());
      EXPECT_EQ(reply.error().to_string(), c.error);
      continue;
    }
    ASSERT_TRUE(reply.has_value()) << reply.error().to_string();
    EXPECT_EQ(int_at(*reply, "skip"), c.skip);
    EXPECT_EQ(int_at(*reply, "take"), c.take);
    EXPECT_EQ(static_cast<std::int64_t>(item_ids(*reply).size()), c.items);
    EXPECT_EQ(int_at(*reply, "total"), 697);
    EXPECT_EQ(int_at(*reply, "nextSkip"), c.skip + c.items);
    EXPECT_EQ(*reply->find("hasMore")->as_bool(), c.skip + c.items < 697);
  }
}

TEST_F(HistoryPageTest, HitsFormCarriesIdsAndHighlightsOnly) {
  fill_ties(30);
  auto hits = search(R"({"webSessionId":"s","query":"report","projection":"IdsMatch","take":3})");
  ASSERT_TRUE(hits.has_value());
  EXPECT_TRUE(hits->find("items")->as_array()->empty());
  const auto& first = hits->find("hits")->as_array()->front();
  EXPECT_TRUE(first.find("highlightedText") && first.find("highlightHitRanges"));
  EXPECT_FALSE(first.find("highlightHitRanges")->as_array()->empty());
  auto plain = search(R"({"webSessionId":"s","projection":"IDSMATCH","take":3})");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(json::to_text(plain->find("hits")->as_array()->front()), R"({"id":"r0"})");
  // Not trimmed: another projection is the normal form.
  auto normal = search(R"({"webSessionId":"s","projection":" idsmatch","take":3})");
  ASSERT_TRUE(normal.has_value());
  EXPECT_EQ(normal->find("items")->as_array()->size(), 3u);
}

TEST_F(HistoryPageTest, RelevanceSearchSeesEveryWriteAndPendingClearChange) {
  fill_ties(200);
  const std::string params = R"({"webSessionId":"s","query":"report","take":500})";
  auto before = search(params);
  ASSERT_TRUE(before.has_value());
  // Served again (a cache hit) with the same answer.
  auto again = search(params);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(json::to_text(*again), json::to_text(*before));
  // A new record: the next search misses and lists it.
  ClipRecord added = testing::text_record("new", kNowMs);
  added.body_text = "report fresh";
  insert({added});
  auto after = search(params);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(int_at(*after, "total"), int_at(*before, "total") + 1);
  EXPECT_EQ(item_ids(*after).front(), "new");
  // The pending clear is part of the signature.
  {
    auto state = lock_host_state(*host_.shared);
    state->pending_clear->ids.push_back("new");
  }
  auto hidden = search(params);
  ASSERT_TRUE(hidden.has_value());
  EXPECT_EQ(int_at(*hidden, "total"), int_at(*before, "total"));
}

TEST_F(HistoryPageTest, FiltersOnBrowsingAndScansAgree) {
  fill_ties(300);
  for (std::string filters : {R"("usageFilter":2,"filterItem":{"starType":2})", R"("usageFilter":1)",
                              R"("processFilter":{"includeExeNames":["NOTEPAD"]})",
                              R"("processFilter":{"includeExeNames":["code"]})"}) {
    SCOPED_TRACE(filters);
    auto browse = search(R"({"webSessionId":"s","take":500,)" + filters + "}");
    auto scan = search(R"({"webSessionId":"s","take":500,"createTimeFilter":30,)" + filters + "}");
    ASSERT_TRUE(browse.has_value() && scan.has_value());
    EXPECT_EQ(item_ids(*browse), item_ids(*scan));
  }
  auto unused_unpinned = search(R"({"webSessionId":"s","take":500,"usageFilter":2,"filterItem":{"starType":2}})");
  ASSERT_TRUE(unused_unpinned.has_value());
  EXPECT_EQ(int_at(*unused_unpinned, "total"), 69);  // n % 4 == 0 and n % 13 != 0
}

TEST_F(HistoryPageTest, CreationTimeFilters) {
  std::vector<ClipRecord> records;
  const std::int64_t day = kSecondsPerDay * 1000;
  records.push_back(testing::text_record("exactly-a-day", kNowMs - day));
  records.push_back(testing::text_record("just-over", kNowMs - day - 1));
  records.push_back(testing::text_record("old", kNowMs - 40 * day));
  insert(records);
  const struct {
    std::string filter;
    std::vector<std::string> ids;
  } cases[] = {
      {R"("createTimeFilter":1)", {"exactly-a-day"}},
      {R"("createTimeFilter":2)", {"exactly-a-day", "just-over"}},
      {R"("createTimeFilter":3)", {"exactly-a-day", "just-over", "old"}},
      {R"("createTimeFilter":0)", {"exactly-a-day", "just-over", "old"}},
      {R"("createTimeFilter":-1,"createTimeFilterStart":"2023-11-13T22:13:20Z")", {"exactly-a-day"}},
      {R"("createTimeFilter":-1,"createTimeFilterEnd":"2023-11-13T22:13:19.999Z")", {"just-over", "old"}},
      {R"("createTimeFilter":-1,"createTimeFilterStart":"2023-11-13T22:13:20")", {"exactly-a-day"}},
      {R"("createTimeFilter":-2,"createTimeFilterDate":"not a time")", {"exactly-a-day", "just-over", "old"}},
      {R"("createTimeFilter":-2,"createTimeFilterDate":12)", {"exactly-a-day", "just-over", "old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    auto reply = search(R"({"webSessionId":"s",)" + c.filter + "}");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(item_ids(*reply), c.ids);
  }
}

TEST_F(HistoryPageTest, CategoriesOnBrowsingAndScans) {
  std::vector<ClipRecord> records;
  records.push_back(testing::text_record("plain", kNowMs - 1000));
  ClipRecord titled = testing::text_record("titled-link", kNowMs - 2000);
  titled.title = "https://example.org/page";
  records.push_back(titled);
  ClipRecord body = testing::text_record("body-link", kNowMs - 3000);
  body.body_text = "https://example.org/body";
  records.push_back(body);
  insert(records);
  const struct {
    std::string params;
    std::vector<std::string> ids;
  } cases[] = {
      {R"("type":"url")", {"titled-link", "body-link"}},
      {R"("type":"url","createTimeFilter":1)", {"titled-link", "body-link"}},
      {R"("type":"url","query":"example")", {"titled-link", "body-link"}},
      {R"("type":"image")", {}},
      {R"("type":"  ")", {"plain", "titled-link", "body-link"}},
      {R"("type":"image","filterItem":{"type":"URL"})", {"titled-link", "body-link"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    auto reply = search(R"({"webSessionId":"s",)" + c.params + "}");
    ASSERT_TRUE(reply.has_value()) << reply.error().to_string();
    EXPECT_EQ(item_ids(*reply), c.ids);
  }
}

TEST_F(HistoryPageTest, ListSessions) {
  auto created = call("clip.webSession.create", "null");
  ASSERT_TRUE(created.has_value());
  const std::string id = *created->find("sessionId")->as_string();
  EXPECT_EQ(*created->find("webSessionId")->as_string(), id);
  EXPECT_EQ(id.size(), 32u);
  auto spaced = call("clip.webSession.delete", R"({"sessionId":" )" + id + R"( "})");
  ASSERT_FALSE(spaced.has_value());
  EXPECT_EQ(spaced.error().to_string(), "Unknown session.");
  EXPECT_TRUE(call("clip.webSession.delete", R"({"sessionId":")" + id + R"("})").has_value());
  const HostReply twice = dispatch_host_request(
      host_, R"({"id":"1","method":"clip.webSession.delete","params":{"sessionId":")" + id + R"("}})");
  ASSERT_TRUE(twice.error.has_value());
  EXPECT_EQ(twice.error->code, "NOT_FOUND");
  EXPECT_EQ(twice.error->message, "Unknown session.");
  auto missing = call("clip.webSession.delete", "{}");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "sessionId is required.");
}

TEST_F(HistoryPageTest, AnsweredThroughTheDispatcher) {
  fill_ties(3);
  const HostReply reply =
      dispatch_host_request(host_, R"({"id":"7","method":"clip.items.search","params":{"webSessionId":"w"}})");
  ASSERT_TRUE(reply.result.has_value());
  // Pinned first, then the tie group by sub-index.
  EXPECT_EQ(item_ids(*reply.result), (std::vector<std::string>{"r0", "r2", "r1"}));
  const auto& item = reply.result->find("items")->as_array()->front();
  EXPECT_TRUE(item.find("displayText"));
}

TEST(ClipListCache, HitsOnlyOnTheSameSignatureAndStamps) {
  ClipListCache cache;
  const StoreStamps stamps{10, 2};
  EXPECT_FALSE(cache.lookup("[]", stamps, 0, 10));
  cache.replace("sig", {"a", "b", "c"}, stamps);
  const auto page = cache.lookup("sig", stamps, 1, 10);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->ids, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(page->total, 3u);
  const auto end = cache.lookup("sig", stamps, 3, 10);
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->ids.empty());
  EXPECT_EQ(end->total, 3u);
  EXPECT_FALSE(cache.lookup("sig", {11, 2}, 0, 10));  // a write of this program
  EXPECT_FALSE(cache.lookup("sig", {10, 3}, 0, 10));  // another connection's
  EXPECT_FALSE(cache.lookup("sig2", stamps, 0, 10));
}

TEST(ListSignature, EightElementsInOrder) {
  EXPECT_EQ(list_signature({}), R"(["","",0,null,null,null,[],""])");
  ListSignatureInputs inputs{"q", "url", 1, ClipProcessFilterSpec{std::vector<std::string>{"Code", "foreground"}},
                             2, 1, {"b", "a"}, "notepad.exe"};
  EXPECT_EQ(list_signature(inputs),
            R"(["q","url",1,{"includeExeNames":["Code","foreground"]},2,1,["a","b"],"notepad.exe"])");
  inputs.process_filter = ClipProcessFilterSpec{};
  EXPECT_NE(list_signature(inputs).find(R"({"includeExeNames":null})"), std::string::npos);
}

TEST_F(HistoryPageTest, RichTextItemsListTheirSegmentsAndFamily) {
  ClipRecord rich = testing::text_record("rich1", kNowMs - 1000, 0, false);
  rich.kind = ClipKind::QQRichTextItem;
  rich.source_process_name = "WeChat.exe";
  rich.body_text = "hi[图片]";
  rich.qq_rich_text = R"(<WeChatRichEditFormat><EditElement type="0"><![CDATA[hi]]></EditElement>)"
                      R"(<EditElement type="1" filepath="C:\p.png"></EditElement></WeChatRichEditFormat>)";
  insert({rich});
  auto reply = search(R"({"webSessionId":"s","take":10})");
  ASSERT_TRUE(reply) << reply.error().message;
  const json::Value& item = reply->find("items")->as_array()->front();
  EXPECT_EQ(*item.find("imRichOrigin")->as_string(), "wechat");
  const json::Array& segments = *item.find("imRichSegments")->as_array();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(*segments[0].find("text")->as_string(), "hi");
  EXPECT_EQ(*segments[1].find("kind")->as_string(), "image");
  EXPECT_EQ(*segments[1].find("path")->as_string(), "C:\\p.png");
}

}  // namespace
}  // namespace vantrell
