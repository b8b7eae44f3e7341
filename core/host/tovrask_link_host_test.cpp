// The host starts the automation-host link and a fake plug-in speaks
// frames to it over a real pipe.
#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/pipe_rpc/fake_plugin.h"
#include "core/pipe_rpc/pipe_frame.h"
#include "core/pipe_rpc/tovrask_link.h"
#include "platform/named_pipes.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;


class SharedTovraskRpcTest : public testing::HostTest {
 protected:
  HostRegistrations registrations() {
    HostRegistrations r;
    r.services.run_verb = [this](const Host&, std::string_view line) -> TextResult {
      std::lock_guard lock(mutex_);
      verbs_.emplace_back(line);
      if (line == "fail") return std::unexpected(std::string("no such verb"));
      return {};
    };
    return r;
  }

  static std::shared_ptr<TovraskConnections> registry(const Host& host) { return host.cells->tovrask_link.connections; }

  template <class Pred>
  static bool eventually(Pred pred) {
    for (int i = 0; i < 5000; ++i) {
      if (pred()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return pred();
  }

  std::mutex mutex_;
  std::vector<std::string> verbs_;
};

TEST_F(SharedTovraskRpcTest, ServesThePlugInAndShutdownClosesIt) {
  Host host = open(registrations());
  ASSERT_TRUE(host.shared);
  ASSERT_TRUE(start_shared_tovrask_rpc(host));
  ASSERT_TRUE(testing::thread_running("vantrell-verb-rpc"));

  auto pipe = sim_.desktop.named_pipes->connect(kFirstTovraskPipeName);
  ASSERT_TRUE(pipe);
  testing::FakePlugin plugin{std::move(*pipe)};
  // The program's keep-alive ping; "pong" makes the connection ready.
  auto ping = plugin.read_any();
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->method, "tovrask.ping");
  PipeRpcMessage pong;
  pong.type = "response";
  pong.id = ping->id;
  pong.payload = json::Value("pong");
  plugin.send(pong);
  auto connections = registry(host);
  ASSERT_TRUE(eventually([&] { return active_plugin_connection(*connections) != nullptr; }));

  struct Case {
    const char* method;
    const char* payload;
    const char* answer;  // JSON of the payload, "absent", or "error:" and the message
  };
  const Case cases[] = {
      {"vantrell.runVerb", R"({"line":" clip toggle "})", "true"},
      {"vantrell.runVerb", R"({"Line":"fail"})", "false"},
      {"vantrell.getFileVersion", "null", "\"0.32.6\""},
      {"vantrell.getIsDebugConfiguration", "{}", "false"},
      {"vantrell.requestGracefulShutdown", "null", "absent"},
      {"vantrell.nothing", "null", "error:Unknown pipe RPC method 'vantrell.nothing'."},
  };
  std::int64_t id = 1;
  for (const Case& c : cases) {
    plugin.request(id, c.method, *json::json_from_slice(c.payload));
    auto reply = plugin.read();
    ASSERT_TRUE(reply) << c.method;
    EXPECT_EQ(reply->id, id);
    const std::string answer = c.answer;
    if (answer.starts_with("error:")) {
      EXPECT_EQ(reply->type, "error");
      EXPECT_EQ(reply->error_message, answer.substr(6));
    } else if (answer == "absent") {
      EXPECT_EQ(reply->type, "response");
      EXPECT_FALSE(reply->payload);
    } else {
      EXPECT_EQ(reply->type, "response");
      ASSERT_TRUE(reply->payload) << c.method;
      EXPECT_EQ(*reply->payload, *json::json_from_slice(answer)) << c.method;
    }
    ++id;
  }
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(verbs_, (std::vector<std::string>{"clip toggle", "fail"}));
  }

  // The graceful shutdown ran before its answer: its event is queued.
  const DrainedHostEvents events = take_pending_host_events(host);
  EXPECT_TRUE(std::ranges::any_of(events.events, [](const auto& event) { return event.name == "hostShutdown"; }));

  stop_tovrask_link(host.cells->tovrask_link);
  EXPECT_FALSE(plugin.read());  // the program closed its end
  EXPECT_EQ(active_plugin_connection(*connections), nullptr);
  EXPECT_FALSE(testing::thread_running("vantrell-verb-rpc", false));  // the server thread ended
  EXPECT_FALSE(host.cells->tovrask_link.verb_rpc_listener_ready->load());
}

TEST_F(SharedTovraskRpcTest, ANameServedElsewhereFailsWithTheServersText) {
  Host host = open(registrations());
  auto holder = sim_.desktop.named_pipes->create_server(kSecondTovraskPipeName);
  ASSERT_TRUE(holder);
  EXPECT_EQ(start_shared_tovrask_rpc(host).error(), platform::win32_error_text(platform::kErrorAccessDenied));
  EXPECT_FALSE(sim_.desktop.named_pipes->connect(kFirstTovraskPipeName));
}

}  // namespace
}  // namespace vantrell
