#include "core/records/run_action_request.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

std::optional<RunActionContext> parse(std::string_view text) {
  const json::Value value = *json::json_from_slice(text);
  return parse_run_action_request(&value);
}

TEST(RunActionRequestTest, ReadsTheContextTable) {
  EXPECT_FALSE(parse_run_action_request(nullptr));
  EXPECT_FALSE(parse("null"));
  EXPECT_EQ(parse("{}"), RunActionContext{});
  EXPECT_EQ(parse(R"("text")"), RunActionContext{});
  EXPECT_FALSE(parse(R"({"actionId":""})")->action_id);
  EXPECT_FALSE(parse(R"({"actionId":5})")->action_id);
  EXPECT_FALSE(parse(R"({"actionId":5,"ActionId":"x"})")->action_id);  // the camelCase key wins
  EXPECT_EQ(parse(R"({"ActionId":" x "})")->action_id, " x ");
  EXPECT_EQ(parse(R"({"targetWindowHandle":"123"})")->target_window_handle, 0u);
  EXPECT_EQ(parse(R"({"targetWindowHandle":123})")->target_window_handle, 123u);
  EXPECT_EQ(parse(R"({"triggerType":" Keyboard "})")->trigger_type, RunTriggerType::Keyboard);
  EXPECT_EQ(parse(R"({"triggerType":2})")->trigger_type, RunTriggerType::Keyboard);
  EXPECT_EQ(parse(R"({"TriggerType":"mouse"})")->trigger_type, RunTriggerType::Mouse);
  for (const char* none : {R"({"triggerType":2.0})", R"({"triggerType":-1})", R"({"triggerType":"3"})"}) {
    EXPECT_EQ(parse(none)->trigger_type, RunTriggerType::Unknown) << none;
  }
  EXPECT_TRUE(parse(R"({"isAutomaticRun":true})")->is_automatic_run);
}

}  // namespace
}  // namespace vantrell
