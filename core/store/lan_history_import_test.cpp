#include "core/store/lan_history_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/json/json_writer.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/lan_message_store.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

class LanHistoryImportTest : public testing::StoreTest {
 protected:
  SharedHistoryStore store{open()};
  ItemServices services;
  std::vector<std::string> events;
  int history_changes = 0;
  bool lock_free_when_announced = false;
  HistoryChangeAnnouncer announcer{[this](std::string_view name, json::Value payload) {
                                     events.push_back(std::string(name) + " " + json::json_to_vec(payload));
                                     // The store lock must be free by now: another thread takes it.
                                     auto taken = std::make_shared<std::promise<void>>();
                                     std::future<void> done = taken->get_future();
                                     std::thread([shared = store, taken] {
                                       auto locked = shared.lock();
                                       taken->set_value();
                                     }).detach();
                                     lock_free_when_announced =
                                         done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
                                   },
                                   [this] { ++history_changes; }, &clock(), &services};

  void message(std::string_view id, std::string_view payload) {
    auto locked = store.lock();
    ASSERT_TRUE(insert_lan_message(*locked, id, "c", payload).has_value());
  }
  std::string payload_of(std::string_view id) {
    auto locked = store.lock();
    return lan_message_payload(*locked, id)->value_or("<null>");
  }
  std::size_t history_size() {
    auto locked = store.lock();
    return load_history_records(*locked)->size();
  }
  std::string import(std::string_view id, std::string record_id) {
    auto imported = import_lan_history_item(store, announcer, id, testing::text_record(std::move(record_id), 1'000));
    return imported ? "ok" : imported.error().to_string();
  }
};

TEST_F(LanHistoryImportTest, AnItemIsImportedOnceAndAnnouncedAfterTheLockIsReleased) {
  message("m", R"({"text":"hi","historyImportRequested":true,"historyImportError":"earlier failure"})");
  EXPECT_EQ(import("m", "r1"), "ok");
  EXPECT_EQ(payload_of("m"),
            R"({"text":"hi","historyImportRequested":true,"historyItemId":"r1","historyImportCompleted":true})");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].starts_with(R"(clipChanged {"ts":1700000000000,"op":"delta","items":[{)")) << events[0];
  EXPECT_NE(events[0].find(R"("id":"r1")"), std::string::npos) << events[0];
  EXPECT_TRUE(lock_free_when_announced);
  EXPECT_EQ(history_changes, 1);

  EXPECT_EQ(import("m", "r2"), "ok");  // imported before: nothing happens
  EXPECT_EQ(history_size(), 1u);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(history_changes, 1);
}

TEST_F(LanHistoryImportTest, MessagesThatDoNotAskAreLeftAlone) {
  message("text-true", R"({"historyImportRequested":"true"})");
  message("array", R"([true])");
  EXPECT_EQ(import("text-true", "r1"), "ok");
  EXPECT_EQ(import("array", "r2"), "ok");
  EXPECT_EQ(history_size(), 0u);
  EXPECT_TRUE(events.empty());

  message("bad", "{");
  EXPECT_TRUE(import("bad", "r3").starts_with("json: ")) << import("bad", "r3");
  EXPECT_TRUE(import("missing", "r4").starts_with("sqlite: "));
}

TEST_F(LanHistoryImportTest, AFailedInsertLeavesTheMessageUnmarked) {
  {
    auto locked = store.lock();
    ASSERT_TRUE(insert_clip_record(*locked, testing::text_record("taken", 1)).has_value());
  }
  message("m", R"({"historyImportRequested":true})");
  EXPECT_TRUE(import("m", "taken").starts_with("sqlite: ")) << import("m", "taken");
  EXPECT_EQ(payload_of("m"), R"({"historyImportRequested":true})");
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace vantrell
