#include "core/model/history_window_selection.h"

#include <gtest/gtest.h>

#include <string>

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

ClipRecord record(std::string id, std::int64_t seconds, std::uint32_t nanos = 0, bool pinned = false,
                  std::int32_t sub_index = 0) {
  ClipRecord r;
  r.id = std::move(id);
  r.create_time = UtcDateTime{seconds, nanos};
  r.is_top = pinned;
  r.sub_index = sub_index;
  return r;
}

std::vector<std::string> ids(const std::vector<ClipRecord>& records) {
  std::vector<std::string> out;
  for (const ClipRecord& r : records) out.push_back(r.id);
  return out;
}

TEST(HistoryWindowSelection, LimitIsHeldBetweenThreeAndFifty) {
  std::vector<ClipRecord> many;
  for (int i = 0; i < 60; ++i) many.push_back(record("u" + std::to_string(i), 1000 + i));
  struct Case {
    std::int32_t limit;
    std::size_t expected;
  };
  for (const Case& c : {Case{0, 3}, Case{-7, 3}, Case{1, 3}, Case{3, 3}, Case{10, 10}, Case{50, 50}, Case{1000, 50}}) {
    EXPECT_EQ(select_history_window(many, c.limit).size(), c.expected) << c.limit;
  }
}

TEST(HistoryWindowSelection, NewestUnpinnedThenEveryPinnedRecord) {
  std::vector<ClipRecord> records;
  for (int i = 0; i < 60; ++i) records.push_back(record("u" + std::to_string(i), 1000 + i));
  for (int i = 0; i < 5; ++i) records.push_back(record("p" + std::to_string(i), 500 + i, 0, true));
  const std::vector<ClipRecord> input = records;

  const auto selected = select_history_window(records, 10);
  EXPECT_EQ(ids(selected), (std::vector<std::string>{"u59", "u58", "u57", "u56", "u55", "u54", "u53", "u52", "u51",
                                                     "u50", "p4", "p3", "p2", "p1", "p0"}));
  EXPECT_EQ(records, input);

  EXPECT_EQ(ids(select_history_window(std::vector<ClipRecord>{record("p", 1, 0, true)}, 5)),
            std::vector<std::string>{"p"});
  EXPECT_EQ(ids(select_history_window(std::vector<ClipRecord>{record("u", 1)}, 5)), std::vector<std::string>{"u"});
}

TEST(HistoryWindowSelection, TiesByFractionThenOrderNumberThenInputOrder) {
  const std::vector<ClipRecord> records = {
      record("late-sub", 100, 0, false, 2),
      record("first-equal", 100, 0, false, 1),
      record("second-equal", 100, 0, false, 1),
      record("fraction", 100, 1),
  };
  EXPECT_EQ(ids(select_history_window(records, 10)),
            (std::vector<std::string>{"fraction", "first-equal", "second-equal", "late-sub"}));
}

}  // namespace
}  // namespace vantrell
