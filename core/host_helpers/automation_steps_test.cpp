#include "core/host_helpers/automation_steps.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <thread>

#include "core/base/log.h"
#include "core/host_helpers/host_helpers_fixture.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/pipe_rpc/tovrask_rpc.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return json::json_from_slice(text).value(); }

class AutomationStepsTest : public ::testing::Test {
 protected:
  AutomationStepsTest() {
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32);
    log::add_sink(sink_);
    log::set_level(log::Level::Debug);
  }

  TovraskConnectionPtr connect() {
    auto connection = new_tovrask_connection(std::string(kFirstTovraskPipeName), host_.clock());
    connection->ready = true;
    register_tovrask_connection(*host_.host().cells->tovrask_link.connections, connection);
    return connection;
  }

  std::size_t records_naming(std::string_view text) {
    std::size_t count = 0;
    for (const std::string& line : sink_->last_formatted()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  testing::HelpersHost host_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(AutomationStepsTest, WithoutTheAutomationHostTheOfflineAnswersAndNoRecord) {
  const json::Value summary = steps_summary_request(host_.host(), parse(R"({"stepData":"[]"})"));
  ASSERT_TRUE(summary.is_object());
  EXPECT_NE(summary.as_object()->find("stepCount"), nullptr);
  EXPECT_NE(steps_presentation_request(host_.host(), parse("{}")).as_object()->find("previewLines"), nullptr);
  EXPECT_EQ(json::json_to_vec(action_metadata_batch_request(host_.host(), parse(R"({"ids":["a"]})"))), "[]");
  EXPECT_EQ(records_naming("Tovrask presentation unavailable"), 0u);
  EXPECT_EQ(call_browser_method(host_.host(), "tovrask.getCurrentBrowserTab").error(),
            "无法获取浏览器标签，请确认 Tovrask 插件与浏览器扩展已连接");
}

TEST_F(AutomationStepsTest, ASlowAutomationHostGivesTheOfflineSummaryAndOneDebugRecord) {
  auto connection = connect();
  auto [summary, waited] = host_.drive([this] { return steps_summary_request(host_.host(), parse(R"({"json":{"a":1}})")); });
  EXPECT_NE(summary.as_object()->find("stepCount"), nullptr);
  EXPECT_GE(waited, 2000);
  EXPECT_EQ(records_naming("method=tovrask.getActionStepsSummary"), 1u);
  const auto sent = connection->outbound.take();
  ASSERT_TRUE(sent);
  EXPECT_EQ(json::json_to_vec(*sent->message.payload), R"({"Value":"{\"a\":1}"})");
}

TEST_F(AutomationStepsTest, AnswersAreCamelCasedAndMetadataMustBeAnArray) {
  auto connection = connect();
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    while (!stop) {
      auto item = connection->outbound.take();
      if (!item) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      PipeRpcMessage reply;
      reply.type = "response";
      reply.id = item->message.id;
      const bool metadata = item->message.method == "tovrask.getActionMetadataBatch";
      reply.payload = metadata ? json::Value(*item->message.payload->as_object()->find("Items"))
                               : parse(R"({"StepCount":2,"Lines":[{"PreviewText":"X"}]})");
      deliver_reply(*connection, reply);
    }
  });
  EXPECT_EQ(json::json_to_vec(steps_summary_request(host_.host(), parse("{}"))),
            R"({"stepCount":2,"lines":[{"previewText":"X"}]})");
  EXPECT_EQ(json::json_to_vec(action_metadata_batch_request(host_.host(), parse(R"({"ids":["a","b"]})"))),
            R"(["a","b"])");
  EXPECT_EQ(json::json_to_vec(action_metadata_batch_request(host_.host(), parse(R"({"actionIds":"x","ids":["a"]})"))),
            "[]");
  stop = true;
  peer.join();
}

}  // namespace
}  // namespace vantrell
