#include "core/pipe_rpc/tovrask_steps_replies.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kDocument = R"({"Steps":[{"StepRunnerKey":" SYS:ASSIGN "}],"Variables":[{"Key":"v"}]})";

TEST(StepsReplies, LocalRepliesKeepTheirKeyOrder) {
  EXPECT_EQ(json::json_to_vec(action_steps_summary(kDocument)),
            R"({"stepCount":1,"variableCount":1,"statsLabel":"1 步 · 1 变量","previewText":"赋值\n变量: v",)"
            R"("primaryIcon":"fa:Light_Edit:#6aaded"})");
  const json::Value presentation = action_steps_presentation(kDocument);
  const json::Object& object = *presentation.as_object();
  ASSERT_EQ(object.size(), 6u);
  EXPECT_EQ(object.members().back().key, "previewLines");
  EXPECT_EQ(object.members().back().value.as_array()->size(), 1u);
  EXPECT_EQ(json::json_to_vec(action_steps_summary("")),
            R"({"stepCount":0,"variableCount":0,"statsLabel":"0 步 · 0 变量","previewText":"","primaryIcon":""})");
}

TEST(StepsReplies, AutomationHostAnswerWinsElseLocalFallback) {
  ManualClock clock;
  TovraskConnections registry;
  EXPECT_EQ(steps_summary_reply(registry, kDocument), action_steps_summary(kDocument));  // no connection

  auto connection = new_tovrask_connection(std::string(kFirstTovraskPipeName), clock);
  connection->ready = true;
  register_tovrask_connection(registry, connection);
  const auto answer_next = [&](std::optional<json::Value> payload) {
    std::optional<PipeOutboundItem> item;
    while (!(item = connection->outbound.take())) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(item->message.method, "tovrask.getActionStepsPresentation");
    EXPECT_EQ(*item->message.payload->find("Value")->as_string(), kDocument);
    PipeRpcMessage reply;
    reply.type = "response";
    reply.id = item->message.id;
    reply.payload = std::move(payload);
    deliver_reply(*connection, reply);
  };
  auto remote = std::async(std::launch::async, [&] { return steps_presentation_reply(registry, kDocument); });
  answer_next(*json::json_from_slice(R"({"StepCount":3})"));
  EXPECT_EQ(json::json_to_vec(remote.get()), R"({"stepCount":3})");

  auto null_reply = std::async(std::launch::async, [&] { return steps_presentation_reply(registry, kDocument); });
  answer_next(std::nullopt);
  EXPECT_EQ(null_reply.get(), action_steps_presentation(kDocument));
}

}  // namespace
}  // namespace vantrell
