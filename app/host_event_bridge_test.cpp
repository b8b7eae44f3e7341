#include "app/host_event_bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/json/json_writer.h"
#include "http/test_api_host.h"

namespace vantrell::app {
namespace {

using namespace std::chrono_literals;

TEST(HostEventBridge, DecodesOnlyObjectsWithAStringEventName) {
  struct Case {
    const char* text;
    const char* name;  // null: dropped
    const char* data;
  };
  const Case cases[] = {
      {R"({"type":"event","eventName":"clipChanged","data":{"a":1}})", "clipChanged", R"({"a":1})"},
      {R"({"type":"event","eventName":"x"})", "x", "null"},
      {R"({"type":"other","eventName":"y","data":2})", "y", "2"},
      {R"({"type":"event","eventName":3})", nullptr, nullptr},
      {R"({"type":"event","eventName":["a"]})", nullptr, nullptr},
      {R"({"type":"event"})", nullptr, nullptr},
      {R"(["eventName"])", nullptr, nullptr},
      {"not json", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto event = decode_hub_text(c.text);
    if (c.name == nullptr) {
      EXPECT_FALSE(event.has_value()) << c.text;
    } else {
      ASSERT_TRUE(event.has_value()) << c.text;
      EXPECT_EQ(event->name, c.name);
      EXPECT_EQ(json::json_to_vec(event->data), c.data);
    }
  }
}

TEST(HostEventBridge, ALaggingBridgeAsksForARefreshThenForwardsWhatIsKept) {
  http::HostEventSender hub = http::new_host_event_channel();
  auto [ui, ui_first] = make_broadcast<NativeHostEvent>(kUiEventChannelCapacity);
  auto views = ui.subscribe();
  auto subscription = hub.subscribe();
  for (int i = 0; i < 300; ++i) {
    json::Object data;
    data.push_back("n", static_cast<std::uint64_t>(i));
    http::send_api_event(hub, {"event", "e", std::move(data)});
  }
  // The view reads as the bridge forwards.
  std::vector<NativeHostEvent> seen;
  for (int i = 0; i < 257; ++i) {
    ASSERT_TRUE(forward_one_hub_message(subscription, ui, 0ns));
    auto event = views.try_recv();
    ASSERT_TRUE(event);
    seen.push_back(std::move(*event));
  }
  EXPECT_EQ(seen[0].name, "nativeRefreshRequired");
  EXPECT_EQ(json::json_to_vec(seen[0].data), R"({"lagged":44})");
  for (int i = 44; i < 300; ++i) {
    EXPECT_EQ(json::json_to_vec(seen[static_cast<std::size_t>(i - 43)].data), "{\"n\":" + std::to_string(i) + "}");
  }
  EXPECT_FALSE(views.try_recv());
}

TEST(HostEventBridge, SeventyActivationsAreTakenAsSixtyFiveThenFive) {
  auto [sender, receiver] = make_channel<Activation>();
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(sender.send(Activation{}));
  ASSERT_TRUE(receiver.try_recv());
  EXPECT_EQ(take_activations(receiver, true), 65u);
  ASSERT_TRUE(receiver.try_recv());
  EXPECT_EQ(take_activations(receiver, true), 5u);
  EXPECT_FALSE(receiver.try_recv());
}

TEST(HostEventBridge, ThePumpPublishesEventsQueuedBeforeItStartedAndShowsTheWindowOncePerBurst) {
  auto host = std::make_shared<http::testing::FakeHost>();
  host->queue_event("early", json::Value(1));
  http::HostEventSender hub = http::new_host_event_channel();
  auto listener = hub.subscribe();
  auto ready = std::make_shared<EventsReady>();
  auto [activate, activations] = make_channel<Activation>();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(activate.send(Activation{}));
  std::atomic<int> shown{0};
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::thread pump([&, activations = std::move(activations)]() mutable {
    run_host_event_pump({host, hub}, ready, std::move(activations), PumpActions{[&] { ++shown; }}, stop);
  });
  auto early = listener.recv_timeout(5s);
  ASSERT_TRUE(early);
  EXPECT_NE(early->find("\"eventName\":\"early\""), std::string::npos);
  host->queue_event("later", json::Value(2));
  {
    std::lock_guard lock(ready->mutex);
    ready->permit = true;
  }
  ready->cv.notify_all();
  auto later = listener.recv_timeout(5s);
  ASSERT_TRUE(later);
  EXPECT_NE(later->find("\"eventName\":\"later\""), std::string::npos);
  stop->store(true);
  pump.join();
  EXPECT_EQ(shown.load(), 1);
}

}  // namespace
}  // namespace vantrell::app
