#include "core/list_items/change_payloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/list_items/dto_test_services.h"
#include "core/json/json_writer.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

std::vector<std::string> keys_of(const json::Value& v) {
  std::vector<std::string> keys;
  for (const json::Member& m : v.as_object()->members()) keys.push_back(m.key);
  return keys;
}

std::vector<ClipRecord> records(int n) {
  std::vector<ClipRecord> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)].id = "r" + std::to_string(i);
    out[static_cast<std::size_t>(i)].title = "title " + std::to_string(i);
  }
  return out;
}

std::vector<std::string> ids(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("x" + std::to_string(i));
  return out;
}

class ChangePayloads : public ::testing::Test {
 protected:
  ManualClock clock{UtcDateTime{1700000000, 123'456'789}};
  testing::DtoTestServices fake;
};

TEST_F(ChangePayloads, HistoryDeltaUpToFortyEightEntries) {
  struct Case {
    int records;
    int removed;
    const char* op;
  };
  for (const Case& c :
       {Case{1, 0, "delta"}, Case{0, 1, "delta"}, Case{40, 8, "delta"}, Case{48, 0, "delta"}, Case{0, 48, "delta"},
        Case{40, 9, "reload"}, Case{49, 0, "reload"}, Case{0, 49, "reload"}, Case{0, 0, "reload"}}) {
    const auto recs = records(c.records);
    const auto removed = ids(c.removed);
    const json::Value payload = clip_changed_payload(recs, removed, clock, fake.services);
    EXPECT_EQ(*payload.find("op")->as_string(), c.op) << c.records << "+" << c.removed;
    EXPECT_EQ(*payload.find("ts")->as_i64(), 1700000000123);
    if (std::string_view(c.op) == "delta") {
      EXPECT_EQ(keys_of(payload), (std::vector<std::string>{"ts", "op", "items", "ids"}));
      EXPECT_EQ(payload.find("items")->as_array()->size(), static_cast<std::size_t>(c.records));
      EXPECT_EQ(payload.find("ids")->as_array()->size(), static_cast<std::size_t>(c.removed));
    } else {
      EXPECT_EQ(keys_of(payload), (std::vector<std::string>{"ts", "op"}));
    }
  }
}

TEST_F(ChangePayloads, DeltaItemsAreListItemsWithoutAQuery) {
  const auto recs = records(1);
  const json::Value payload = clip_changed_payload(recs, {}, clock, fake.services);
  EXPECT_EQ(json::json_to_vec(*payload.find("ids")), "[]");
  const json::Value& item = payload.find("items")->as_array()->front();
  EXPECT_EQ(keys_of(item).size(), 18u);
  EXPECT_EQ(*item.find("id")->as_string(), "r0");
  EXPECT_EQ(*item.find("highlightedText"), *item.find("displayText"));
  EXPECT_EQ(json::json_to_vec(*item.find("highlightHitRanges")), "[]");
  EXPECT_EQ(fake.matcher_calls, 0);

  const std::vector<std::string> removed = {"b", "a"};
  EXPECT_EQ(json::json_to_vec(*clip_changed_payload({}, removed, clock, fake.services).find("ids")), R"(["b","a"])");
}

TEST_F(ChangePayloads, FavouritesDeltaIncludesTheEmptyChange) {
  const json::Value empty = favorites_changed_payload({}, {}, clock);
  EXPECT_EQ(json::json_to_vec(empty), R"({"ts":1700000000123,"op":"delta","upsertIds":[],"ids":[]})");
  EXPECT_EQ(*favorites_changed_payload(ids(48), {}, clock).find("op")->as_string(), "delta");
  EXPECT_EQ(*favorites_changed_payload(ids(30), ids(18), clock).find("op")->as_string(), "delta");
  const json::Value reload = favorites_changed_payload(ids(49), {}, clock);
  EXPECT_EQ(json::json_to_vec(reload), R"({"ts":1700000000123,"op":"reload"})");
  EXPECT_EQ(*favorites_changed_payload(ids(30), ids(19), clock).find("op")->as_string(), "reload");
}

TEST_F(ChangePayloads, ClearCarriesOnlyTheTime) {
  EXPECT_EQ(json::json_to_vec(clip_changed_ts_payload(clock)), R"({"ts":1700000000123})");
}

}  // namespace
}  // namespace vantrell
