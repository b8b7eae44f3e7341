#include "core/search/host/action_search.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell::search {
namespace {

json::Value parse(std::string_view text) { return json::json_from_slice(text).value(); }

struct Fake {
  ManualClock clock;
  LinkConnection connection = std::make_shared<int>(1);
  std::vector<json::Value> payloads;
  std::function<std::expected<json::Value, std::string>(std::int64_t skip, std::int64_t take)> answer;
  Nanos per_call{0};

  LauncherLink link() {
    LauncherLink l;
    l.active_connection = [this] { return connection; };
    l.call = [this](const LinkConnection&, std::string_view method, json::Value payload, Nanos,
                    const LinkCancel&) -> std::expected<json::Value, std::string> {
      EXPECT_EQ(method, "tovrask.searchActions");
      payloads.push_back(payload);
      clock.advance(per_call);
      const auto skip = payload.find("Skip")->as_i64().value();
      const auto take = payload.find("Take")->as_i64().value();
      return answer(skip, take);
    };
    return l;
  }
};

// A page of `count` actions numbered from `skip`, of `total` in all.
json::Value page(std::int64_t skip, std::int64_t count, std::int64_t total) {
  json::Array items;
  for (std::int64_t i = 0; i < count; ++i) {
    json::Object item;
    item.push_back("Id", std::string("a").append(std::to_string(skip + i)));
    item.push_back("Title", "Action");
    items.push_back(json::Value(std::move(item)));
  }
  json::Object p;
  p.push_back("Items", json::Value(std::move(items)));
  p.push_back("Total", total);
  p.push_back("HasMore", skip + count < total);
  return json::Value(std::move(p));
}

std::string failure(const ActionSearchOutcome& outcome) {
  if (auto* failed = std::get_if<ActionSearchFailed>(&outcome)) return failed->error;
  return "";
}

TEST(ActionSearchPageChecks, RefusedPages) {
  struct Case {
    const char* name;
    const char* reply;
    const char* error;
  };
  const Case cases[] = {
      {"blank id", R"({"Items":[{"Id":"  "}],"Total":1,"HasMore":false})", "Invalid Tovrask action search identifiers."},
      {"repeated id", R"({"Items":[{"Id":"a"},{"Id":"a"}],"Total":2,"HasMore":false})",
       "Invalid Tovrask action search identifiers."},
      {"score above 1000", R"({"Items":[{"Id":"a","Score":1001}],"Total":1,"HasMore":false})",
       "Invalid Tovrask action search page bounds."},
      {"wrong type", R"({"Items":[{"Id":5}],"Total":1,"HasMore":false})", "Invalid Tovrask action search response."},
      {"missing key", R"({"Items":[],"Total":0})", "Invalid Tovrask action search response."},
      {"duplicate key", R"({"Items":[{"Id":"a","id":"b"}],"Total":1,"HasMore":false})",
       "Invalid Tovrask action search response."},
      {"has-more lies", R"({"Items":[{"Id":"a"}],"Total":1,"HasMore":true})",
       "Invalid Tovrask action search page bounds."},
      {"more items than total", R"({"Items":[{"Id":"a"},{"Id":"b"}],"Total":1,"HasMore":false})",
       "Invalid Tovrask action search page bounds."},
      {"total too large", R"({"Items":[],"Total":2147483648,"HasMore":true})",
       "Invalid Tovrask action search page bounds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fake fake;
    LauncherSearchCache cache;
    fake.answer = [&](std::int64_t, std::int64_t) { return parse(c.reply); };
    EXPECT_EQ(failure(search_tovrask_actions(fake.link(), fake.clock, "q", 100, cache, nullptr)), c.error);
    EXPECT_TRUE(cache.contents.action_pages.empty());
  }
}

TEST(ActionSearchPageChecks, ArrayFormsAreRead) {
  Fake fake;
  LauncherSearchCache cache;
  fake.answer = [](std::int64_t, std::int64_t) {
    return parse(R"([[["x","T","D","C",7,"2024-01-01T00:00:00Z"]],1,false])");
  };
  auto outcome = search_tovrask_actions(fake.link(), fake.clock, "q", 100, cache, nullptr);
  auto& found = std::get<ActionSearchFound>(outcome);
  ASSERT_EQ(found.actions.size(), 1u);
  EXPECT_EQ(found.actions[0].context, "C");
  EXPECT_EQ(found.actions[0].score, 7u);
  EXPECT_EQ(action_time_ms(found.actions[0]), 1'704'067'200'000);
}

TEST(ActionSearch, PagesContinueWithSkipAndStopAtTheBudget) {
  Fake fake;
  LauncherSearchCache cache;
  fake.answer = [](std::int64_t skip, std::int64_t take) { return page(skip, std::min<std::int64_t>(take, 500), 5000); };
  auto outcome = search_tovrask_actions(fake.link(), fake.clock, "q", 1200, cache, nullptr);
  ASSERT_TRUE(std::holds_alternative<ActionSearchFound>(outcome));
  EXPECT_EQ(std::get<ActionSearchFound>(outcome).actions.size(), 1200u);
  ASSERT_EQ(fake.payloads.size(), 3u);
  EXPECT_EQ(fake.payloads[2].find("Skip")->as_i64(), 1000);
  EXPECT_EQ(fake.payloads[2].find("Take")->as_i64(), 200);

  // One search has 2 s in all, however many pages it needs.
  Fake slow;
  LauncherSearchCache other;
  slow.per_call = std::chrono::milliseconds(1500);
  slow.answer = fake.answer;
  EXPECT_EQ(failure(search_tovrask_actions(slow.link(), slow.clock, "q", 1200, other, nullptr)),
            "Tovrask action search timed out.");
  EXPECT_EQ(slow.payloads.size(), 2u);
}

TEST(ActionSearch, EmptyPageWithMoreDoesNotAdvance) {
  Fake fake;
  LauncherSearchCache cache;
  fake.answer = [](std::int64_t skip, std::int64_t) {
    return skip == 0 ? page(0, 1, 5) : parse(R"({"Items":[],"Total":5,"HasMore":true})");
  };
  EXPECT_EQ(failure(search_tovrask_actions(fake.link(), fake.clock, "q", 3, cache, nullptr)),
            "Tovrask action search did not advance.");
}

TEST(ActionSearch, RecentAnswersAreReusedWithin750MsOnTheSameConnection) {
  Fake fake;
  LauncherSearchCache cache;
  fake.answer = [](std::int64_t skip, std::int64_t take) { return page(skip, take, 1000); };
  (void)search_tovrask_actions(fake.link(), fake.clock, "q", 100, cache, nullptr);
  ASSERT_EQ(fake.payloads.size(), 1u);
  // Fewer wanted than held: no call at all.
  fake.clock.advance(std::chrono::milliseconds(700));
  auto reused = search_tovrask_actions(fake.link(), fake.clock, "q", 50, cache, nullptr);
  EXPECT_EQ(std::get<ActionSearchFound>(reused).actions.size(), 50u);
  EXPECT_EQ(fake.payloads.size(), 1u);
  // More wanted: continues after what is held.
  (void)search_tovrask_actions(fake.link(), fake.clock, "q", 200, cache, nullptr);
  ASSERT_EQ(fake.payloads.size(), 2u);
  EXPECT_EQ(fake.payloads[1].find("Skip")->as_i64(), 100);
  // 750 ms after the newest answer it is gone.
  fake.clock.advance(std::chrono::milliseconds(750));
  (void)search_tovrask_actions(fake.link(), fake.clock, "q", 50, cache, nullptr);
  ASSERT_EQ(fake.payloads.size(), 3u);
  EXPECT_EQ(fake.payloads[2].find("Skip")->as_i64(), 0);
  // Another connection does not reuse it.
  fake.connection = std::make_shared<int>(2);
  (void)search_tovrask_actions(fake.link(), fake.clock, "q", 50, cache, nullptr);
  EXPECT_EQ(fake.payloads.size(), 4u);
  EXPECT_LE(cache.contents.action_pages.size(), 2u);
}

TEST(ActionSearch, NotConnected) {
  Fake fake;
  LauncherSearchCache cache;
  LauncherLink link = fake.link();
  link.active_connection = [] { return LinkConnection(); };
  EXPECT_EQ(failure(search_tovrask_actions(link, fake.clock, "q", 10, cache, nullptr)), "Tovrask is not connected.");
}

TEST(ActionSource, PollSetsStatusAndRanks) {
  struct Case {
    ActionSearchOutcome outcome;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {ActionSearchFailed{"Tovrask is not connected."}, "Tovrask 未连接"},
      {ActionSearchFailed{"peer: method_not_found"}, "Tovrask 插件需要更新后搜索动作"},
      {ActionSearchFailed{"Tovrask RPC 调用超时：x"}, "Tovrask 动作搜索暂不可用"},
      {ActionSearchFound{{ActionSearchItem{.id = "a",
                                           .title = "Open",
                                           .description = "",
                                           .context = "",
                                           .score = std::nullopt,
                                           .last_edit_time_utc = std::nullopt}},
                         40},
       std::nullopt},
  };
  for (const Case& c : cases) {
    ActionSource source;
    auto [sender, receiver] = make_oneshot<ActionSearchOutcome>();
    source.receiver = std::move(receiver);
    EXPECT_FALSE(poll_action_source(source, "open"));
    (void)sender.send(c.outcome);
    EXPECT_TRUE(poll_action_source(source, "open"));
    EXPECT_TRUE(source.finished());
    ASSERT_TRUE(source.status.has_value());
    EXPECT_EQ(source.status->message, c.message);
    if (!c.message) {
      EXPECT_EQ(source.collector.matched, 40u);
      EXPECT_EQ(source.collector.entries.front().score, 1000);  // "Open" equals "open"
    }
  }
  // A worker that ended without sending.
  ActionSource source;
  {
    auto [sender, receiver] = make_oneshot<ActionSearchOutcome>();
    source.receiver = std::move(receiver);
  }
  EXPECT_TRUE(poll_action_source(source, "q"));
  EXPECT_EQ(source.status->message, "Tovrask 动作搜索暂不可用");
}

}  // namespace
}  // namespace vantrell::search
