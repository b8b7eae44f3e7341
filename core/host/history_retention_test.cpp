#include "core/host/history_retention.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"
#include "core/host/host_test_support.h"
#include "core/settings/pending_clear.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

class RetentionTest : public testing::HostTest {
 protected:
  Host open_manual(HostRegistrations registrations = {}) {
    HostOpenInputs in = inputs(std::move(registrations));
    in.clock = &clock_;
    auto host = open_host(std::move(in));
    if (!host) ADD_FAILURE() << host.error();
    return std::move(*host);
  }

  void add_records(const Host& host, int unpinned, int pinned = 0) {
    std::vector<ClipRecord> records;
    for (int i = 0; i < unpinned + pinned; ++i) {
      ClipRecord record;
      record.id = std::string("r").append(std::to_string(next_id_++));
      record.kind = ClipKind::TextClipItem;
      record.body_text = "text " + record.id;
      record.create_time = UtcDateTime::from_unix_ms(1'000 * next_id_);
      record.update_time = record.create_time;
      record.is_top = i >= unpinned;
      record.content_hash = "hash-" + record.id;
      records.push_back(std::move(record));
    }
    auto store = store_handle(*host.shared);
    auto locked = store.lock();
    ASSERT_TRUE(insert_clip_records(*locked, records).has_value());
  }

  HistoryCounts counts(const Host& host) {
    auto store = store_handle(*host.shared);
    auto locked = store.lock();
    return *count_history_items(*locked);
  }

  void set_state(const Host& host, std::int32_t max_items, bool changed, bool acknowledged = false) {
    auto state = lock_host_state(*host.shared);
    state->max_item_size = max_items;
    state->history_changed = changed;
    state->bulk_trim_acknowledged = acknowledged;
  }

  std::vector<HostEvent> events(const Host& host) { return take_pending_host_events(host).events; }

  ManualClock clock_;
  int next_id_ = 0;
};

TEST_F(RetentionTest, PeriodicCleanUpsAreSpacedTenSecondsAndNeedAChange) {
  Host host = open_manual();
  add_records(host, 5, 2);
  set_state(host, 3, true);
  clock_.advance(3s);  // 3 s after the start value
  run_history_retention(host, false);
  EXPECT_EQ(counts(host).unpinned, 5);

  clock_.advance(7s);
  run_history_retention(host, false);
  EXPECT_EQ(counts(host), (HistoryCounts{3, 2}));

  add_records(host, 2);
  set_state(host, 3, true);
  clock_.advance(9s);
  run_history_retention(host, false);
  EXPECT_EQ(counts(host).unpinned, 5);
  set_state(host, 3, false);
  clock_.advance(1s);
  run_history_retention(host, false);  // no change since the last one
  EXPECT_EQ(counts(host).unpinned, 5);
  set_state(host, 3, true);
  run_history_retention(host, false);
  EXPECT_EQ(counts(host).unpinned, 3);
}

TEST_F(RetentionTest, LimitBelowTwoKeepsOneUnpinnedItemAndNeverPinnedOnes) {
  Host host = open_manual();
  add_records(host, 4, 2);
  set_state(host, 0, false);
  save_final_window_state(host);
  EXPECT_EQ(counts(host), (HistoryCounts{1, 2}));
}

TEST_F(RetentionTest, ExitFlushTrimsTenSurplusItemsButElevenOnlyWithConsent) {
  struct Case {
    int surplus;
    bool acknowledged;
    int left;
  };
  for (const Case c : {Case{10, false, 2}, Case{11, false, 13}, Case{11, true, 2}}) {
    SCOPED_TRACE(c.surplus);
    root_ = "C:\\Users\\tester\\AppData\\Local\\Vantrell" + std::to_string(c.surplus) + (c.acknowledged ? "a" : "");
    Host host = open_manual();
    add_records(host, 2 + c.surplus);
    set_state(host, 2, false, c.acknowledged);
    (void)events(host);
    run_history_retention(host, true);
    EXPECT_EQ(counts(host).unpinned, c.left);
    if (c.left != 2) {
      EXPECT_FALSE(logged("bulk not acknowledged this session) count=11").empty());
      EXPECT_TRUE(events(host).empty());
    } else {
      auto queued = events(host);
      ASSERT_EQ(queued.size(), 1u);
      EXPECT_EQ(queued[0].name, "clipChanged");
    }
  }
}

TEST_F(RetentionTest, APendingClearBlocksTheCleanUp) {
  Host host = open_manual();
  add_records(host, 5);
  set_state(host, 2, true);
  {
    auto state = lock_host_state(*host.shared);
    state->pending_clear = PendingClear{};
  }
  clock_.advance(10s);
  run_history_retention(host, false);
  run_history_retention(host, true);
  EXPECT_EQ(counts(host).unpinned, 5);
  {
    auto state = lock_host_state(*host.shared);
    state->pending_clear.reset();
  }
  run_history_retention(host, false);
  EXPECT_EQ(counts(host).unpinned, 2);
}

TEST_F(RetentionTest, FewRemovalsAreADeltaAndManyAReload) {
  for (const auto& [surplus, op] : {std::pair{3, "delta"}, std::pair{60, "reload"}}) {
    SCOPED_TRACE(surplus);
    root_ = "C:\\Users\\tester\\AppData\\Local\\Vantrell" + std::to_string(surplus);
    Host host = open_manual();
    add_records(host, 1 + surplus);
    set_state(host, 1, true, true);
    (void)events(host);
    clock_.advance(10s);
    run_history_retention(host, false);
    auto queued = events(host);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(*queued[0].payload.find("op")->as_string(), op);
    if (surplus == 3) {
      EXPECT_EQ(queued[0].payload.find("ids")->as_array()->size(), 3u);
    }
    EXPECT_FALSE(lock_host_state(*host.shared)->retention_running);
  }
}

TEST_F(RetentionTest, ShutdownWritesWindowStateBeforeTheExitFlush) {
  std::vector<std::string> steps;
  HostRegistrations registrations;
  registrations.services.save_final_window_state = [&] { steps.push_back("window-state"); };
  registrations.services.post_surface_command = [&](int command) { steps.push_back(std::to_string(command)); };
  Host host = open_manual(std::move(registrations));
  add_records(host, 4);
  set_state(host, 1, false);
  request_graceful_shutdown(host);
  EXPECT_EQ(steps, (std::vector<std::string>{"window-state", "30"}));
  EXPECT_EQ(counts(host).unpinned, 1);
}

}  // namespace
}  // namespace vantrell
