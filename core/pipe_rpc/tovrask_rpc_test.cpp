#include "core/pipe_rpc/tovrask_rpc.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

struct CallFixture : ::testing::Test {
  ManualClock clock;
  TovraskConnectionPtr connection = new_tovrask_connection(std::string(kFirstTovraskPipeName), clock);

  std::future<Result<json::Value>> call_async(std::string method, Nanos timeout,
                                              std::shared_ptr<const SideEffectGuard> guard = nullptr,
                                              CancelCheck cancel = nullptr) {
    return std::async(std::launch::async, [=, this] {
      return tovrask_rpc_call(*connection, method, json::Value(), timeout, guard, cancel);
    });
  }
  // Waits for the next queued item (the call queues before it waits).
  PipeOutboundItem next_item() {
    for (;;) {
      if (auto item = connection->outbound.take()) return std::move(*item);
      std::this_thread::sleep_for(1ms);
    }
  }
  PipeRpcMessage response(std::int64_t id, json::Value payload) {
    PipeRpcMessage m;
    m.type = "response";
    m.id = id;
    m.payload = std::move(payload);
    return m;
  }
};

TEST_F(CallFixture, IdsStartAtOneAndRefusedCallsUseThemUp) {
  auto first = call_async("tovrask.getProtocolVersion", 2s);
  PipeOutboundItem item = next_item();
  EXPECT_EQ(item.message.id, 1);
  EXPECT_EQ(item.message.method, "tovrask.getProtocolVersion");
  deliver_reply(*connection, response(1, 9));
  EXPECT_EQ(first.get()->as_i64(), 9);

  auto refusal = std::make_shared<const SideEffectGuard>([] { return std::optional<std::string>("not now"); });
  auto refused = tovrask_rpc_call(*connection, "tovrask.invokeAction", json::Value(), 8s, refusal);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().to_string(), "not now");

  auto third = call_async("tovrask.ping", 2s);
  EXPECT_EQ(next_item().message.id, 3);
  deliver_reply(*connection, response(3, "pong"));
  EXPECT_EQ(*third.get()->as_string(), "pong");
}

TEST_F(CallFixture, The65thPendingCallIsRefused) {
  std::vector<std::future<Result<json::Value>>> waiting;
  for (int i = 0; i < 64; ++i) waiting.push_back(call_async("tovrask.ping", 2s));
  for (int i = 0; i < 64; ++i) next_item();
  auto refused = tovrask_rpc_call(*connection, "tovrask.ping", json::Value(), 2s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().to_string(), "Tovrask RPC 请求队列已满。");
  deliver_reply(*connection, response(1, "pong"));
  auto accepted = call_async("tovrask.ping", 2s);
  EXPECT_EQ(next_item().message.id, 66);
  close_tovrask_connection(*connection);
  EXPECT_FALSE(accepted.get());
  int answered = 0;
  for (auto& call : waiting) answered += call.get().has_value() ? 1 : 0;
  EXPECT_EQ(answered, 1);
}

TEST_F(CallFixture, TimeOutTextsAndLateReplyDropped) {
  struct Case {
    Nanos timeout;
    const char* text;
  };
  const Case cases[] = {{2s, "Tovrask RPC 调用超时：tovrask.ping（2 秒）。"},
                        {1500ms, "Tovrask RPC 调用超时：tovrask.ping（1.5 秒）。"}};
  for (const Case& c : cases) {
    auto call = call_async("tovrask.ping", c.timeout);
    PipeOutboundItem request = next_item();
    clock.wait_for_waiters(1);
    clock.advance(c.timeout);
    auto result = call.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), c.text);
    PipeOutboundItem cancel = next_item();
    EXPECT_EQ(cancel.message.type, "cancel");
    EXPECT_EQ(cancel.message.id, request.message.id);
    deliver_reply(*connection, response(request.message.id, "late"));  // dropped without a word
    EXPECT_TRUE(connection->pending.empty());
  }
}

TEST_F(CallFixture, ErrorRepliesAndMissingPayload) {
  auto call = call_async("tovrask.readCloudState", 8s);
  PipeRpcMessage error;
  error.type = "error";
  error.id = next_item().message.id;
  deliver_reply(*connection, error);
  EXPECT_EQ(call.get().error().to_string(), "Tovrask RPC remote_error：插件调用失败。");

  call = call_async("tovrask.readCloudState", 8s);
  error.id = next_item().message.id;
  error.error_code = "denied";
  error.error_message = "no";
  deliver_reply(*connection, error);
  EXPECT_EQ(call.get().error().to_string(), "Tovrask RPC denied：no");

  call = call_async("tovrask.readCloudState", 8s);
  PipeRpcMessage empty;
  empty.type = "response";
  empty.id = next_item().message.id;
  deliver_reply(*connection, empty);
  auto value = call.get();
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->is_null());
}

TEST_F(CallFixture, CancelCheckBeforeAndWhileWaiting) {
  std::atomic<bool> cancelled{true};
  auto before = tovrask_rpc_call(*connection, "tovrask.searchActions", json::Value(), 2s, nullptr,
                                 [&] { return cancelled.load(); });
  EXPECT_EQ(before.error().to_string(), "Tovrask RPC 搜索已取消。");
  EXPECT_FALSE(connection->outbound.take());

  cancelled = false;
  auto call = call_async("tovrask.searchActions", 2s, nullptr, [&] { return cancelled.load(); });
  const std::int64_t id = next_item().message.id;
  clock.wait_for_waiters(1);
  cancelled = true;
  clock.advance(10ms);
  EXPECT_EQ(call.get().error().to_string(), "Tovrask RPC 搜索已取消。");
  PipeOutboundItem cancel = next_item();
  EXPECT_EQ(cancel.message.type, "cancel");
  EXPECT_EQ(cancel.message.id, id);
}

TEST_F(CallFixture, ClosingEndsWaitingCallsAndLaterCalls) {
  std::vector<std::future<Result<json::Value>>> waiting;
  for (int i = 0; i < 3; ++i) waiting.push_back(call_async("tovrask.ping", 2s));
  for (int i = 0; i < 3; ++i) next_item();
  close_tovrask_connection(*connection);
  for (auto& call : waiting) EXPECT_EQ(call.get().error().to_string(), "Tovrask RPC 连接已断开；请求未重试。");
  EXPECT_EQ(tovrask_rpc_call(*connection, "tovrask.ping", json::Value(), 2s).error().to_string(),
            "Tovrask RPC 连接已断开。");
  EXPECT_TRUE(connection->close_notice.is_stopped());
}

TEST_F(CallFixture, FullOutboundQueueFailsTheCallButAnswersCloseTheConnection) {
  for (std::size_t i = 0; i < kPipeOutboundCapacity; ++i) enqueue_pipe_message(*connection, pipe_cancel_message(0));
  auto refused = tovrask_rpc_call(*connection, "tovrask.ping", json::Value(), 2s);
  EXPECT_EQ(refused.error().to_string(), "Tovrask RPC 发送队列不可用。");
  EXPECT_TRUE(connection->open);
  enqueue_pipe_message(*connection, pipe_cancel_message(0));
  EXPECT_FALSE(connection->open);
}

TEST(TovraskConnections, ChoiceOfConnection) {
  ManualClock clock;
  TovraskConnections registry;
  auto older_first = new_tovrask_connection(std::string(kFirstTovraskPipeName), clock);
  auto newer_second = new_tovrask_connection(std::string(kSecondTovraskPipeName), clock);
  auto newest_not_ready = new_tovrask_connection(std::string(kFirstTovraskPipeName), clock);
  for (auto& c : {older_first, newer_second, newest_not_ready}) register_tovrask_connection(registry, c);
  EXPECT_EQ(active_plugin_connection(registry), nullptr);
  newer_second->ready = true;
  EXPECT_EQ(active_plugin_connection(registry), newer_second);
  older_first->ready = true;
  EXPECT_EQ(active_plugin_connection(registry), older_first);
  auto newer_first = new_tovrask_connection(std::string(kFirstTovraskPipeName), clock);
  newer_first->ready = true;
  register_tovrask_connection(registry, newer_first);
  EXPECT_EQ(active_plugin_connection(registry), newer_first);
  drop_tovrask_connection(registry, newer_first);
  EXPECT_EQ(active_plugin_connection(registry), older_first);
  EXPECT_EQ(registry.list.size(), 3u);
  close_all_tovrask_connections(registry);
  EXPECT_TRUE(registry.list.empty());
  EXPECT_FALSE(older_first->open);
}

TEST(CamelCaseKeys, LowersFirstCharacterRecursively) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {R"({"Title":"A","Items":[{"ActionId":"x"}]})", R"({"title":"A","items":[{"actionId":"x"}]})"},
      {R"({"ID":1})", R"({"iD":1})"},
      {R"({"Id":1,"id":2})", R"({"id":2})"},
      {R"({"":1,"Ärger":2,"ΣA":3})", R"({"":1,"ärger":2,"σA":3})"},
      {R"([1,"X",{"A":null}])", R"([1,"X",{"a":null}])"},
      {R"("Text")", R"("Text")"},
  };
  for (const Case& c : cases) {
    auto value = json::json_from_slice(c.in);
    ASSERT_TRUE(value);
    EXPECT_EQ(json::json_to_vec(camel_case_keys(std::move(*value))), c.out) << c.in;
  }
  // Full mapping: U+0130 lower-cases to "i" followed by U+0307.
  auto dotted = json::json_from_slice("{\"\xC4\xB0x\":1}");
  EXPECT_EQ(json::json_to_vec(camel_case_keys(std::move(*dotted))), "{\"i\xCC\x87x\":1}");
}

}  // namespace
}  // namespace vantrell
