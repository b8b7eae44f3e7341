#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/device_sync_settings.h"
#include "core/settings/api_port.h"
#include "core/settings/lan_message_status.h"
#include "core/settings/pending_clear.h"

namespace vantrell {
namespace {

json::Value J(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

TEST(PendingClearValues, ReplyPayloadAndHiddenIds) {
  PendingClear clear;
  clear.clear_id = "c1";
  clear.ids = {"a", "b", "a"};
  clear.mode = "nonTop";
  clear.delay_ms = 5000;
  clear.expires_at_unix_ms = 1'700'000'005'000;
  EXPECT_EQ(json::json_to_vec(pending_clear_to_value(clear)),
            R"({"clearId":"c1","mode":"nonTop","itemCount":3,"delayMs":5000,"expiresAtUnixMs":1700000005000})");

  SharedIdSet hidden;
  publish_pending_clear_ids(clear, hidden);
  EXPECT_EQ(hidden.snapshot(), (std::unordered_set<std::string>{"a", "b"}));
  EXPECT_TRUE(hidden.contains("b"));
  publish_pending_clear_ids(std::nullopt, hidden);
  EXPECT_TRUE(hidden.snapshot().empty());

}

TEST(LanMessageStatus, FromTheDeliveries) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(["delivered","delivered"])", "delivered"},
      {R"(["delivered","failed"])", "partial"},
      {R"(["sending","failed"])", "sending"},
      {R"(["failed","canceled"])", "failed"},
      {R"(["canceled"])", "canceled"},
      {R"(["queued","lost"])", "queued"},
      {R"(["Delivered"])", "queued"},
      {R"([])", "delivered"},
  };
  for (const auto& [states, expected] : cases) {
    json::Array deliveries;
    const json::Value listed = J(states);
    for (const json::Value& state : *listed.as_array()) {
      json::Object delivery;
      delivery.push_back("status", state);
      deliveries.emplace_back(std::move(delivery));
    }
    json::Object message;
    message.push_back("status", json::Value("queued"));
    message.push_back("deliveries", json::Value(std::move(deliveries)));
    json::Value value(std::move(message));
    message_status_from_deliveries(value);
    EXPECT_EQ(*value.find("status")->as_string(), expected) << states;
    EXPECT_EQ(value.as_object()->members().front().key, "status");  // replaced in place
  }

  json::Value no_status = J(R"({"deliveries":[1,{"status":5},{"other":"failed"}]})");
  message_status_from_deliveries(no_status);
  EXPECT_EQ(json::json_to_vec(no_status), R"({"deliveries":[1,{"status":5},{"other":"failed"}],"status":"delivered"})");

  for (std::string_view untouched : {R"({"status":"sending"})", R"({"deliveries":{},"status":"x"})", R"({"deliveries":null})", "[]"}) {
    json::Value value = J(untouched);
    message_status_from_deliveries(value);
    EXPECT_EQ(value, J(untouched)) << untouched;
  }
}

TEST(ApiPort, FromTheEnvironment) {
  const std::vector<std::pair<std::optional<std::string>, std::uint16_t>> cases = {
      {std::nullopt, 28965}, {"", 28965},     {"+", 28965},     {"-", 28965},     {"-1", 28965},
      {"8080x", 28965},      {" 8080", 28965}, {"65536", 28965}, {"18765", 28965}, {"28865", 28965},
      {"++8080", 28965},     {"\xff", 28965},  {"8080", 8080},   {"+8080", 8080},  {"065535", 65535},
      {"0", 0},              {"65535", 65535},
  };
  for (const auto& [value, port] : cases) {
    platform::Environment environment;
    if (value) {
      ASSERT_TRUE(environment.set("WENDLEBROOKS_VANTRELL_LISKER_PORT", *value));
    }
    EXPECT_EQ(api_port_from_environment(environment), port) << value.value_or("(unset)");
  }
}

TEST(DeviceSyncStateCopy, IsIndependentAndKeepsItsOrder) {
  DeviceDurable state;
  state.peers["pc-b"] = DeviceSyncPolicy{};
  state.peers["pc-a"].image_enabled = false;
  state.high_water = {{"pc-b", 9}, {"pc-a", 4}};
  for (std::uint64_t seq : {1, 2, 3}) state.receipts.push_back({"pc-a", seq, "id", "hash", json::Value(nullptr)});

  DeviceDurable copy = state;
  EXPECT_EQ(copy, state);
  EXPECT_EQ(json::to_text(copy), json::to_text(state));
  copy.peers["pc-c"] = DeviceSyncPolicy{};
  copy.enabled = false;
  copy.receipts.front().id = "changed";
  EXPECT_EQ(state.peers.size(), 2u);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.receipts.front().id, "id");
}

}  // namespace
}  // namespace vantrell
