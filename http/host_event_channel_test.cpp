#include "http/host_event_channel.h"

#include <gtest/gtest.h>

#include <thread>

#include "http/api_server.h"
#include "http/api_state.h"
#include "http/test_api_host.h"

namespace vantrell::http {
namespace {

using testing::Client;
using testing::FakeHost;
using testing::request_text;

TEST(HostEventChannel, PublishesQueuedEventsInOrderOnce) {
  auto host = std::make_shared<FakeHost>();
  ApiState state{host, new_host_event_channel()};
  auto first = state.events.subscribe();
  auto second = state.events.subscribe();
  host->queue_event("clipChanged", testing::parse(R"({"ts":1,"op":"delta"})"));
  host->queue_event("favoritesChanged", json::Value());
  host->queue_event("name \"quoted\"", testing::parse(R"({"b":1,"a":2})"));
  publish_host_events(state);
  publish_host_events(state);  // nothing left
  for (auto* receiver : {&first, &second}) {
    EXPECT_EQ(receiver->try_recv(), R"({"type":"event","eventName":"clipChanged","data":{"ts":1,"op":"delta"}})");
    EXPECT_EQ(receiver->try_recv(), R"({"type":"event","eventName":"favoritesChanged","data":null})");
    EXPECT_EQ(receiver->try_recv(), R"({"type":"event","eventName":"name \"quoted\"","data":{"b":1,"a":2}})");
    EXPECT_FALSE(receiver->try_recv());
  }
}

TEST(HostEventChannel, WithoutSubscribersEventsAreGoneAndDroppedOnesBecomeARefresh) {
  auto host = std::make_shared<FakeHost>();
  ApiState state{host, new_host_event_channel()};
  host->queue_event("clipChanged", json::Value());
  publish_host_events(state);
  auto late = state.events.subscribe();
  EXPECT_FALSE(late.try_recv());
  EXPECT_TRUE(host->take_pending_host_events().events.empty());

  host->dropped = 3;
  host->queue_event("clipChanged", json::Value());
  publish_host_events(state);
  EXPECT_EQ(late.try_recv(), R"({"type":"event","eventName":"nativeRefreshRequired","data":{"dropped":3}})");
  EXPECT_EQ(late.try_recv(), R"({"type":"event","eventName":"clipChanged","data":null})");
}

TEST(HostEventChannel, LaggingReceiverLearnsHowManyItMissed) {
  HostEventSender sender = new_host_event_channel();
  auto receiver = sender.subscribe();
  for (int i = 0; i < 300; ++i) sender.send(std::to_string(i));
  auto lag = receiver.try_recv();
  ASSERT_FALSE(lag);
  EXPECT_EQ(lag.error(), (BroadcastError{BroadcastError::Lagged, 44}));
  EXPECT_EQ(receiver.try_recv(), "44");
}

TEST(HostEventChannel, ConcurrentPublishersKeepQueueOrder) {
  auto host = std::make_shared<FakeHost>();
  ApiState state{host, new_host_event_channel()};
  auto receiver = state.events.subscribe();
  constexpr int kEvents = 200;
  std::thread producer([&] {
    for (int i = 0; i < kEvents; ++i) {
      host->queue_event("e", json::Value(i));
      if (i % 7 == 0) std::this_thread::yield();
    }
  });
  std::vector<std::thread> publishers;
  for (int p = 0; p < 4; ++p) {
    publishers.emplace_back([&] {
      for (int round = 0; round < 100; ++round) publish_host_events(state);
    });
  }
  producer.join();
  for (auto& t : publishers) t.join();
  publish_host_events(state);
  for (int i = 0; i < kEvents; ++i) {
    auto message = receiver.try_recv();
    ASSERT_TRUE(message) << i;
    EXPECT_EQ(*message, R"({"type":"event","eventName":"e","data":)" + std::to_string(i) + "}");
  }
}

class EventStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listener = bind_loopback_port(0);
    ASSERT_TRUE(listener);
    ServerOptions options;
    options.clock = &clock;
    server = std::make_unique<ApiServer>(runtime, std::move(*listener), build_api_router(ApiState{host, events}),
                                         options);
  }
  void TearDown() override { server.reset(); }

  std::unique_ptr<Client> open_stream() {
    auto client = std::make_unique<Client>(server->port());
    client->send(request_text("GET", "/api/events"));
    auto head = client->read_until("\r\n\r\n");
    EXPECT_TRUE(head && head->starts_with("HTTP/1.1 200"));
    EXPECT_NE(head->find("Content-Type: text/event-stream; charset=utf-8\r\n"), std::string::npos) << *head;
    EXPECT_NE(head->find("Cache-Control: no-cache\r\n"), std::string::npos);
    EXPECT_EQ(head->find("Content-Length"), std::string::npos);
    EXPECT_EQ(client->read_until("\n\n"), ": connected\n\n");
    return client;
  }
  void wait_for_subscribers(std::size_t n) {
    while (events.receiver_count() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ManualClock clock;
  Runtime runtime{RuntimeOptions{.worker_threads = 2, .blocking_threads = 1, .thread_name = "sse-test"}};
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  HostEventSender events = new_host_event_channel(clock);
  std::unique_ptr<ApiServer> server;
};

TEST_F(EventStreamTest, GreetingFramesAndKeepAliveOnTheClock) {
  auto stream = open_stream();
  send_api_event(events, ApiEvent{"event", "clipChanged", testing::parse(R"({"ts":1})")});
  EXPECT_EQ(stream->read_until("\n\n"), "data: {\"type\":\"event\",\"eventName\":\"clipChanged\",\"data\":{\"ts\":1}}\n\n");

  // An event every 10 s: no keep-alive.
  for (int i = 0; i < 3; ++i) {
    clock.advance(std::chrono::seconds(10));
    send_api_event(events, ApiEvent{"event", "tick", json::Value(i)});
    auto frame = stream->read_until("\n\n");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->starts_with("data: ")) << *frame;
  }
  clock.advance(std::chrono::seconds(24));
  send_api_event(events, ApiEvent{"event", "tick", json::Value(9)});
  EXPECT_EQ(stream->read_until("\n\n"), "data: {\"type\":\"event\",\"eventName\":\"tick\",\"data\":9}\n\n");
  clock.advance(std::chrono::seconds(25));
  EXPECT_EQ(stream->read_until("\n\n"), ": ping\n\n");
}

TEST_F(EventStreamTest, TwoStreamsEachGetEveryEventOnceAndRequestEventsComeFirst) {
  auto a = open_stream();
  auto b = open_stream();
  wait_for_subscribers(2);
  host->methods["clip.touch"] = [&](const std::optional<json::Value>&) -> Result<json::Value> {
    host->queue_event("clipChanged", json::Value(7));
    return json::Value(true);
  };
  Client caller(server->port());
  caller.send(request_text("POST", "/api/rpc", R"({"id":"1","method":"clip.touch"})"));
  auto reply = caller.read_answer();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, R"({"id":"1","ok":true,"result":true})");
  // Sent before the reply was written: already on both streams.
  for (auto* stream : {a.get(), b.get()}) {
    EXPECT_EQ(stream->read_until("\n\n"), "data: {\"type\":\"event\",\"eventName\":\"clipChanged\",\"data\":7}\n\n");
  }
  send_api_event(events, ApiEvent{"event", "end", json::Value()});
  for (auto* stream : {a.get(), b.get()}) {
    EXPECT_EQ(stream->read_until("\n\n"), "data: {\"type\":\"event\",\"eventName\":\"end\",\"data\":null}\n\n");
  }
}

TEST_F(EventStreamTest, LaggingStreamIsToldInsteadOfLosingEventsSilently) {
  auto stream = open_stream();
  wait_for_subscribers(1);
  // Publish far more than the socket buffers hold before reading: the
  // stream falls behind the channel.
  constexpr int kEvents = 20000;
  const std::string padding(512, 'x');
  for (int i = 0; i < kEvents; ++i) send_api_event(events, ApiEvent{"event", "e", json::Value(padding + std::to_string(i))});
  send_api_event(events, ApiEvent{"event", "last", json::Value()});
  int received = 0;
  std::uint64_t lagged = 0;
  for (;;) {
    auto frame = stream->read_until("\n\n");
    ASSERT_TRUE(frame);
    if (frame->find("\"eventName\":\"last\"") != std::string::npos) break;
    if (frame->find("nativeRefreshRequired") != std::string::npos) {
      const std::size_t at = frame->find("\"lagged\":");
      ASSERT_NE(at, std::string::npos);
      lagged += std::stoull(frame->substr(at + 9));
      continue;
    }
    ++received;
  }
  EXPECT_GT(lagged, 0u);
  EXPECT_EQ(received + lagged, static_cast<std::uint64_t>(kEvents));
}

}  // namespace
}  // namespace vantrell::http
