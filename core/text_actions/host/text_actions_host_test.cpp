#include "core/text_actions/host/text_actions_host.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/text_actions/text_action_versions.h"

namespace vantrell::testing {
namespace {

using text_actions::register_text_actions_host;

class TextActionsHostTest : public HostTest {
 protected:
  Host open_with_rules() {
    HostRegistrations registrations;
    register_text_actions_host(registrations);
    return open(std::move(registrations));
  }
  json::Value call(const Host& host, std::string_view method, std::string_view params) {
    const auto& handler = host.shared->services.request_handlers.at(std::string(method));
    auto answer = handler(host, *json::json_from_slice(params));
    if (!answer) return json::Value("error: " + answer.error().message);
    return *answer;
  }
  std::string bytes() {
    auto read = fs().read_file(paths().configs + "\\TextActionData.json");
    return read ? std::string(read->begin(), read->end()) : std::string("<missing>");
  }
  std::size_t toasts(const Host& host) {
    std::size_t count = 0;
    for (const auto& event : take_pending_host_events(host).events) count += event.name == "toast";
    return count;
  }
};

TEST_F(TextActionsHostTest, ABrokenRuleFileDoesNotStopTheHost) {
  const std::string broken = R"({"Actions":[{"Title":"a"},)";
  write_config("TextActionData.json", broken);
  Host host = open_with_rules();
  ASSERT_TRUE(host.shared);
  EXPECT_EQ(toasts(host), 1u);
  EXPECT_TRUE(call(host, "textAction.list.get", "null").find("actions")->as_array()->empty());
  const json::Value refused = call(host, "textAction.item.upsert", R"({"type":"Send"})");
  ASSERT_TRUE(refused.is_string());
  EXPECT_TRUE(refused.as_string()->starts_with("error: ")) << *refused.as_string();
  EXPECT_EQ(bytes(), broken);
  EXPECT_EQ(toasts(host), 0u);  // shown once

  write_config("TextActionData.json", R"({"Actions":[{"Title":"a","Type":"Send"}]})");
  const json::Value added = call(host, "textAction.item.upsert", R"({"type":"Pair","title":"b"})");
  ASSERT_TRUE(added.is_object()) << json::json_to_vec(added);
  EXPECT_EQ(*added.find("id")->as_string(), "1");
  const json::Value list = call(host, "textAction.list.get", "null");
  ASSERT_EQ(list.find("actions")->as_array()->size(), 2u);
  const std::string token = *list.find("actions")->as_array()->front().find("ruleToken")->as_string();
  const json::Value deleted =
      call(host, "textAction.item.delete", R"({"Id":"0","expectedRuleToken":")" + token + "\"}");
  EXPECT_EQ(json::json_to_vec(deleted), R"({"ok":true})");
  EXPECT_EQ(call(host, "textAction.list.get", "null").find("actions")->as_array()->size(), 1u);
  EXPECT_EQ(json::json_to_vec(call(host, "textAction.item.upsert", "null")), R"("error: Request body is required.")");
}

TEST_F(TextActionsHostTest, HostCallsOfThePagesAndTheEditor) {
  write_config("TextActionData.json", R"({"Actions":[{"Title":"a","Type":"Send","common":true}]})");
  Host host = open_with_rules();
  const std::string token = *call(host, "textAction.list.get", "null")
                                 .find("actions")->as_array()->front().find("ruleToken")->as_string();
  using namespace text_actions;
  EXPECT_EQ(set_text_action_common_request(host, *json::json_from_slice(R"({"id":"0"})")).error(),
            "expectedRuleToken is required.");
  const json::Value with_token = *json::json_from_slice(R"({"id":"0","expectedRuleToken":")" + token + "\"}");
  EXPECT_EQ(set_text_action_common_request(host, with_token).error(), "common must be a boolean.");
  const json::Value set =
      *json::json_from_slice(R"({"id":"0","common":false,"expectedRuleToken":")" + token + "\"}");
  auto changed = set_text_action_common_request(host, set);
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(*changed->find("ruleToken")->as_string(), token);
  EXPECT_NE(bytes().find("\"Common\": false"), std::string::npos) << bytes();
  EXPECT_TRUE(copy_text_action_if_current(host, "0", token));

  EXPECT_EQ(preview_text_action_request(host, *json::json_from_slice(R"({"action":1})")).error(),
            "action must be an object.");
  EXPECT_EQ(preview_text_action_request(host, *json::json_from_slice(R"({"action":{},"input":1})")).error(),
            "input must be text.");
  auto preview = preview_text_action_request(
      host, *json::json_from_slice(R"({"action":{"Type":"Pair","Data":{"Prefix":"<"}},"input":"x"})"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(*preview->find("output")->as_string(), "<x");
}

TEST_F(TextActionsHostTest, StaleTokensAfterADeleteAndAFailedWriteKeepTheList) {
  write_config("TextActionData.json",
               R"({"Actions":[{"Title":"a","Type":"Send"},{"Title":"b","Type":"Send"},)"
               R"({"Title":"c","Type":"Send"},{"Title":"d","Type":"Send"}]})");
  Host host = open_with_rules();
  const auto token_at = [&](std::size_t index) {
    return *call(host, "textAction.list.get", "null").find("actions")->as_array()->at(index).find("ruleToken")->as_string();
  };
  const std::string third = token_at(3);
  const std::string last_id_token = token_at(2);
  EXPECT_EQ(json::json_to_vec(call(host, "textAction.item.delete", R"({"id":"2"})")), R"({"ok":true})");
  // The former position 3 now answers at 2; its old id is past the end.
  EXPECT_EQ(token_at(2), third);
  EXPECT_EQ(json::json_to_vec(call(host, "textAction.item.delete",
                                   R"({"id":"3","expectedRuleToken":")" + third + "\"}")),
            R"("error: 文本操作已删除或位置已变化，请刷新列表。")");
  EXPECT_EQ(json::json_to_vec(call(host, "textAction.item.delete",
                                   R"({"id":"2","expectedRuleToken":")" + last_id_token + "\"}")),
            R"("error: 文本操作已发生变化，请刷新列表后重试。")");
  EXPECT_EQ(json::json_to_vec(call(host, "textAction.item.delete", R"({"id":"0","expectedRuleToken":""})")),
            R"("error: 缺少有效的文本操作版本，请刷新列表。")");

  const std::string before = bytes();
  fs().failures().fail_next(platform::FsOp::Write, platform::kErrorDiskFull, 4);
  fs().failures().fail_next(platform::FsOp::Move, platform::kErrorDiskFull, 4);
  const json::Value failed = call(host, "textAction.item.delete", R"({"id":"0"})");
  ASSERT_TRUE(failed.is_string());
  EXPECT_TRUE(failed.as_string()->starts_with("error: ")) << *failed.as_string();
  fs().failures().clear();
  EXPECT_EQ(call(host, "textAction.list.get", "null").find("actions")->as_array()->size(), 3u);
  EXPECT_EQ(bytes(), before);
}

}  // namespace
}  // namespace vantrell::testing
