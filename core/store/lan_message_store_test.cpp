#include "core/store/lan_message_store.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

class LanMessageStoreTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  void add(std::string id, std::string_view payload, std::string_view conversation = "c") {
    ASSERT_TRUE(insert_lan_message(store, id, conversation, payload).has_value()) << id;
  }
  std::string latest(std::size_t n) {
    auto values = latest_conversation_messages(store, "c", n);
    EXPECT_TRUE(values.has_value());
    std::string text;
    for (const json::Value& value : *values) text += json::json_to_vec(value) + " ";
    return text;
  }
};

TEST_F(LanMessageStoreTest, MessagesAndPayloads) {
  add("m1", R"({"n":1})");
  EXPECT_TRUE(*lan_message_exists(store, "m1"));
  EXPECT_FALSE(*lan_message_exists(store, "m2"));
  EXPECT_FALSE(insert_lan_message(store, "m1", "c", "{}").has_value());
  EXPECT_EQ(*lan_message_payload(store, "m1"), R"({"n":1})");
  EXPECT_FALSE(lan_message_payload(store, "missing").has_value());
  EXPECT_TRUE(update_lan_message_payload(store, "missing", "{}").has_value());
  ASSERT_TRUE(update_lan_message_payload(store, "m1", R"({"n":2})").has_value());
  add("m0", "not json", "other");
  EXPECT_EQ(*list_conversation_messages(store, "c"), std::vector<std::string>{R"({"n":2})"});
  EXPECT_EQ(list_auxiliary_payloads(store, "lan_message")->size(), 2u);
  EXPECT_EQ(list_auxiliary_payloads(store, "kv; DROP TABLE kv").error().to_string(),
            "core storage: Unknown auxiliary JSON domain.");
}

TEST_F(LanMessageStoreTest, TheNewestMessagesOldestFirst) {
  // Equal times are ordered by insertion; a payload that is not JSON is
  // passed over and an older message takes its place.
  add("1", R"(1)");
  add("2", R"(2)");
  clock().advance(std::chrono::milliseconds(5));
  add("3", R"(3)");
  add("4", "oops");
  add("5", R"(5)");
  EXPECT_EQ(latest(3), "2 3 5 ");
  EXPECT_EQ(latest(0), "");
  EXPECT_EQ(latest(10), "1 2 3 5 ");

  auto transaction = begin_checked_transaction(store);
  ASSERT_TRUE(transaction.has_value());
  for (int i = 6; i < 1206; ++i) add(std::to_string(i), std::to_string(i));
  ASSERT_TRUE(transaction->commit().has_value());
  auto many = latest_conversation_messages(store, "c", 1203);
  ASSERT_TRUE(many.has_value());
  ASSERT_EQ(many->size(), 1203u);
  EXPECT_EQ(json::json_to_vec(many->front()), "2");
  EXPECT_EQ(json::json_to_vec(many->back()), "1205");
}

}  // namespace
}  // namespace vantrell
