// The pipe servers and connection loops against a fake plug-in that speaks
// frames over a real pipe.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/pipe_rpc/fake_plugin.h"
#include "core/pipe_rpc/pipe_connection.h"
#include "core/pipe_rpc/pipe_servers.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

using testing::FakePlugin;

using namespace std::chrono_literals;

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

struct PipeLinkFixture : ::testing::Test {
  platform::sim::TempFolder folder;
  platform::NamedPipes pipes{folder / "pipes"};
  ManualClock clock;
  std::shared_ptr<TovraskConnections> registry = std::make_shared<TovraskConnections>();
  std::shared_ptr<PipeStopSignal> stop = std::make_shared<PipeStopSignal>();
  std::shared_ptr<std::atomic<bool>> ready = std::make_shared<std::atomic<bool>>(false);
  std::vector<std::thread> threads;

  std::mutex verbs_mutex;
  std::vector<std::string> verbs;
  std::vector<std::optional<RunActionContext>> contexts;
  std::atomic<int> shutdowns{0};
  // While set, a verb "block" waits for it.
  std::shared_ptr<std::latch> gate;

  PipeServerSetup setup(std::size_t blocking_threads = 16) {
    PipeServerSetup s;
    s.pipes = &pipes;
    s.clock = &clock;
    s.registry = registry;
    s.stop = stop;
    s.listener_ready = ready;
    s.verb_pipe_switch = "1";
    s.blocking_threads = blocking_threads;
    s.services.version = "0.32.6";
    s.services.request_graceful_shutdown = [this] { ++shutdowns; };
    s.services.run_verb = [this](std::string_view line, const std::optional<RunActionContext>& context)
        -> Result<json::Value> {
      {
        std::lock_guard lock(verbs_mutex);
        verbs.emplace_back(line);
        contexts.push_back(context);
      }
      if (line == "block" && gate) gate->wait();
      if (line == "fail") return fail(Error::other("verb failed"));
      if (line == "throw") throw std::runtime_error("boom");
      return json::Value(true);
    };
    return s;
  }

  void start(std::size_t blocking_threads = 16) {
    const std::string names[] = {std::string(kFirstTovraskPipeName), std::string(kSecondTovraskPipeName)};
    auto started = serve_pipe_rpc(setup(blocking_threads), names);
    ASSERT_TRUE(started) << started.error().to_string();
    threads = std::move(*started);
  }

  void TearDown() override {
    stop->set();
    for (std::thread& t : threads) t.join();
  }

  FakePlugin connect(std::string_view name = kFirstTovraskPipeName) {
    auto pipe = pipes.connect(name);
    EXPECT_TRUE(pipe);
    return FakePlugin{std::move(*pipe)};
  }

  // Real-time polling for what another thread does; generous bound.
  template <class Pred>
  bool eventually(Pred pred) {
    for (int i = 0; i < 5000; ++i) {
      if (pred()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return pred();
  }

  std::size_t registered() {
    std::lock_guard lock(registry->mutex);
    return registry->list.size();
  }

  // A plug-in whose connection answered the ping and is ready.
  FakePlugin ready_plugin() {
    FakePlugin plugin = connect();
    auto ping = plugin.read_any();
    EXPECT_TRUE(ping && ping->method == "tovrask.ping");
    EXPECT_FALSE(ping->payload);  // a null payload reads as absent
    PipeRpcMessage pong;
    pong.type = "response";
    pong.id = ping->id;
    pong.payload = json::Value("pong");
    plugin.send(pong);
    EXPECT_TRUE(eventually([&] { return active_plugin_connection(*registry) != nullptr; }));
    return plugin;
  }
};

TEST_F(PipeLinkFixture, PongMakesTheConnectionReadyAndMethodsAnswer) {
  start();
  EXPECT_TRUE(ready->load());
  FakePlugin plugin = ready_plugin();

  struct Case {
    const char* method;  // nullptr: no method
    const char* payload;  // nullptr: no payload
    const char* answer;   // the reply as JSON text of Type, Payload or error
  };
  const Case cases[] = {
      {"vantrell.runVerb", R"({"line":"  "})", "false"},
      {"vantrell.runVerb", R"({"Line":5,"line":"clip toggle"})", "false"},
      {"vantrell.runVerb", nullptr, "false"},
      {"vantrell.runVerb", "[1]", "false"},
      {"vantrell.runVerb", R"({"line":" clip toggle ","context":{"actionId":"a","TriggerType":" Mouse "}})", "true"},
      {"vantrell.runVerb", R"({"Line":"fail"})", "false"},
      {"vantrell.getFileVersion", nullptr, "\"0.32.6\""},
      {"vantrell.getIsDebugConfiguration", "{}", "false"},
      {"vantrell.requestGracefulShutdown", nullptr, "absent"},
      {"vantrell.RunVerb", nullptr, "method_not_found:Unknown pipe RPC method 'vantrell.RunVerb'."},
      {nullptr, nullptr, "method_not_found:Unknown pipe RPC method ''."},
  };
  std::int64_t id = -5;
  for (const Case& c : cases) {
    PipeRpcMessage m;
    m.type = "request";
    m.id = id;
    if (c.method) m.method = c.method;
    if (c.payload) m.payload = parse(c.payload);
    plugin.send(m);
    auto reply = plugin.read();
    ASSERT_TRUE(reply) << c.method;
    EXPECT_EQ(reply->id, id);
    const std::string answer = c.answer;
    if (answer.starts_with("method_not_found:")) {
      EXPECT_EQ(reply->type, "error");
      EXPECT_EQ(reply->error_code, "method_not_found");
      EXPECT_EQ(reply->error_message, answer.substr(17));
    } else if (answer == "absent") {
      EXPECT_EQ(reply->type, "response");
      EXPECT_FALSE(reply->payload);
    } else {
      EXPECT_EQ(reply->type, "response");
      ASSERT_TRUE(reply->payload);
      EXPECT_EQ(*reply->payload, parse(answer)) << (c.method ? c.method : "") << " " << (c.payload ? c.payload : "");
    }
    ++id;
  }
  std::lock_guard lock(verbs_mutex);
  ASSERT_EQ(verbs, (std::vector<std::string>{"clip toggle", "fail"}));
  ASSERT_TRUE(contexts[0]);
  EXPECT_EQ(contexts[0]->action_id, "a");
  EXPECT_EQ(contexts[0]->trigger_type, RunTriggerType::Mouse);
  EXPECT_FALSE(contexts[1]);
  EXPECT_EQ(shutdowns.load(), 1);
}

TEST_F(PipeLinkFixture, CapitalPongNeverMakesReadyAndPingGivesUpAfter40) {
  start();
  FakePlugin plugin = connect();
  plugin.ping_answer = "PONG";
  std::atomic<bool> reading{true};
  std::thread reader([&] {
    while (reading) {
      if (!plugin.read()) return;
    }
  });
  // Each failed attempt pauses 50 ms on the clock (an advance that lands
  // while an attempt waits for its answer only shortens that wait).
  for (int i = 0; i < 4000 && *plugin.pings < kPingAttempts; ++i) {
    clock.wait_for_waiters(1);
    clock.advance(kPingPause);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(plugin.pings->load(), kPingAttempts);
  clock.advance(std::chrono::seconds(10));
  std::this_thread::sleep_for(50ms);
  // The peer's own requests go on being served.
  EXPECT_EQ(active_plugin_connection(*registry), nullptr);
  EXPECT_EQ(registered(), 1u);
  reading = false;
  plugin.request(1, "vantrell.getIsDebugConfiguration");
  reader.join();
  EXPECT_EQ(plugin.pings->load(), kPingAttempts);
}

TEST_F(PipeLinkFixture, SeventeenthConcurrentRequestIsBusy) {
  start();
  FakePlugin plugin = ready_plugin();
  gate = std::make_shared<std::latch>(1);
  for (int i = 0; i < kInboundRequestPermits; ++i) plugin.request(100 + i, "vantrell.runVerb", parse(R"({"line":"block"})"));
  plugin.request(200, "vantrell.runVerb", parse(R"({"line":"block"})"));
  auto busy = plugin.read();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->id, 200);
  EXPECT_EQ(busy->type, "error");
  EXPECT_EQ(busy->error_code, "remote_error");
  EXPECT_EQ(busy->error_message, "Vantrell RPC is busy.");
  gate->count_down();
  std::set<std::int64_t> answered;
  for (int i = 0; i < kInboundRequestPermits; ++i) {
    auto reply = plugin.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, "response");
    answered.insert(reply->id);
  }
  EXPECT_EQ(answered.size(), 16u);
}

TEST_F(PipeLinkFixture, HandlerFailureIsAnsweredAndConnectionGoesOn) {
  start();
  FakePlugin plugin = ready_plugin();
  plugin.request(1, "vantrell.runVerb", parse(R"({"line":"throw"})"));
  auto reply = plugin.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->error_code, "remote_error");
  EXPECT_EQ(reply->error_message, "Vantrell RPC handler failed.");
  plugin.request(2, "vantrell.getIsDebugConfiguration");
  EXPECT_EQ(plugin.read()->id, 2);
}

TEST_F(PipeLinkFixture, DuplicateInboundIdEndsConnectionAndFailsPendingCalls) {
  start();
  FakePlugin plugin = ready_plugin();
  gate = std::make_shared<std::latch>(1);
  plugin.request(5, "vantrell.runVerb", parse(R"({"line":"block"})"));
  auto connection = active_plugin_connection(*registry);
  ASSERT_TRUE(connection);
  auto call = std::async(std::launch::async, [&] {
    return tovrask_rpc_call(*connection, "tovrask.getCurrentBrowserTab", json::Value(), 4s);
  });
  auto request = plugin.read();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "tovrask.getCurrentBrowserTab");
  plugin.request(5, "vantrell.runVerb", parse(R"({"line":"x"})"));
  EXPECT_EQ(call.get().error().to_string(), "Tovrask RPC 连接已断开；请求未重试。");
  gate->count_down();
  EXPECT_FALSE(plugin.read());  // closed, the blocked request never answered
  EXPECT_TRUE(eventually([&] { return registered() == 0; }));
}

TEST_F(PipeLinkFixture, CancelBeforeHandlerStartsAndWhileItRuns) {
  start(1);
  FakePlugin plugin = ready_plugin();
  gate = std::make_shared<std::latch>(1);
  plugin.request(1, "vantrell.runVerb", parse(R"({"line":"block"})"));  // occupies the one pool thread
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(verbs_mutex);
    return !verbs.empty();
  }));
  plugin.request(2, "vantrell.runVerb", parse(R"({"line":"second"})"));  // waits for the pool
  // A call of the program whose answer follows the cancels: once it has its
  // answer, the reader has taken the cancels too (frames are read in order).
  auto connection = active_plugin_connection(*registry);
  auto call = std::async(std::launch::async, [&] {
    return tovrask_rpc_call(*connection, "tovrask.getAllBrowserTabs", json::Value(), 4s);
  });
  auto request = plugin.read();
  ASSERT_TRUE(request);
  plugin.send(pipe_cancel_message(2));
  plugin.send(pipe_cancel_message(1));
  plugin.send(pipe_cancel_message(77));  // unknown: nothing
  PipeRpcMessage tabs;
  tabs.type = "response";
  tabs.id = request->id;
  tabs.payload = json::Value(json::Array());
  plugin.send(tabs);
  EXPECT_TRUE(call.get());
  gate->count_down();
  plugin.request(3, "vantrell.getIsDebugConfiguration");
  auto reply = plugin.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->id, 3);  // neither 1 (cancelled while running) nor 2 (never run)
  std::lock_guard lock(verbs_mutex);
  EXPECT_EQ(verbs, std::vector<std::string>{"block"});
}

TEST_F(PipeLinkFixture, StreamFaultsEndTheConnection) {
  start();
  struct Case {
    std::string bytes;
  };
  const std::string ping_type = *encode_pipe_frame(pipe_cancel_message(1));
  std::string bad_type = ping_type;
  bad_type.replace(bad_type.find("cancel"), 6, "ping\"  ");
  bad_type = *encode_pipe_frame([] {
    PipeRpcMessage m;
    m.type = "ping";
    m.id = 1;
    return m;
  }());
  const Case cases[] = {
      {std::string("\0\0\0\0", 4)},
      {std::string("\x01\x00\x00\x04", 4)},  // 67,108,865
      {bad_type},
      {std::string("\x05\x00\x00\x00{}}}}", 9)},
      {std::string("\x02\x00", 2)},  // early end inside the length
  };
  for (const Case& c : cases) {
    FakePlugin plugin = connect();
    plugin.send_bytes(c.bytes);
    if (c.bytes.size() == 2) plugin.pipe->shutdown();
    // The program closes its end: reading ends after any ping.
    while (auto message = plugin.read_any()) EXPECT_EQ(message->method, "tovrask.ping");
    EXPECT_TRUE(eventually([&] { return registered() == 0; }));
  }
}

TEST_F(PipeLinkFixture, GuardRefusingAtWriteTimeEndsTheCall) {
  start();
  FakePlugin plugin = ready_plugin();
  auto connection = active_plugin_connection(*registry);
  std::atomic<int> checks{0};
  auto guard = std::make_shared<const SideEffectGuard>([&]() -> std::optional<std::string> {
    return ++checks == 1 ? std::nullopt : std::optional<std::string>("动作已被阻止。");
  });
  auto result = tovrask_rpc_call(*connection, "tovrask.invokeAction", parse(R"({"ActionId":"a"})"), 8s, guard);
  EXPECT_EQ(result.error().to_string(), "动作已被阻止。");
  plugin.request(9, "vantrell.getIsDebugConfiguration");
  auto next = plugin.read();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->id, 9);  // the refused request was never written
}

TEST_F(PipeLinkFixture, CallRoundTripAndStopEndsBothNames) {
  start();
  FakePlugin first = ready_plugin();
  FakePlugin second = connect(kSecondTovraskPipeName);
  auto connection = active_plugin_connection(*registry);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->pipe_name, kFirstTovraskPipeName);
  auto call = std::async(std::launch::async, [&] {
    return tovrask_rpc_call(*connection, "tovrask.getProtocolVersion", json::Value(json::Object()), 2s);
  });
  auto request = first.read();
  ASSERT_TRUE(request);
  PipeRpcMessage reply;
  reply.type = "response";
  reply.id = request->id;
  reply.payload = json::Value(8);
  first.send(reply);
  EXPECT_EQ(call.get()->as_i64(), 8);

  stop->set();
  for (std::thread& t : threads) t.join();
  threads.clear();
  EXPECT_FALSE(ready->load());
  EXPECT_EQ(registered(), 0u);
  EXPECT_FALSE(first.read());
  while (auto message = second.read_any()) EXPECT_EQ(message->method, "tovrask.ping");
}

TEST_F(PipeLinkFixture, SeventeenthClientWaitsUntilOneEnds) {
  start();
  std::vector<FakePlugin> plugins;
  for (std::size_t i = 0; i < kMaxConnectionsPerPipeName; ++i) plugins.push_back(connect());
  ASSERT_TRUE(eventually([&] { return registered() == kMaxConnectionsPerPipeName; }));
  FakePlugin other_name = connect(kSecondTovraskPipeName);
  EXPECT_TRUE(eventually([&] { return registered() == kMaxConnectionsPerPipeName + 1; }));
  plugins.front().pipe->shutdown();
  EXPECT_TRUE(eventually([&] { return registered() == kMaxConnectionsPerPipeName; }));
}

TEST(PipeServers, RefusedNamesAndSwitch) {
  platform::sim::TempFolder folder;
  platform::NamedPipes pipes(folder / "pipes");
  ManualClock clock;
  PipeServerSetup setup;
  setup.pipes = &pipes;
  setup.clock = &clock;
  setup.registry = std::make_shared<TovraskConnections>();
  setup.stop = std::make_shared<PipeStopSignal>();
  setup.listener_ready = std::make_shared<std::atomic<bool>>(false);
  setup.verb_pipe_switch = "1";
  const std::string names[] = {std::string(kFirstTovraskPipeName), "Wendlebrooks_Vantrell_PipeRpc_OZMB2026"};
  auto refused = serve_pipe_rpc(setup, names);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().to_string(), "Lisker verb RPC must not listen on C# Vantrell pipe names.");
  EXPECT_FALSE(pipes.connect(kFirstTovraskPipeName));

  struct Case {
    std::optional<std::string> value;
    bool headless;
    bool serves;
  };
  const Case cases[] = {{"1", true, true},          {"1", false, true},       {"0", false, false},
                        {"0", true, false},         {"yes", true, false},     {"yes", false, true},
                        {std::nullopt, true, false}, {std::nullopt, false, true}, {"\xff", false, true}};
  for (const Case& c : cases) EXPECT_EQ(pipe_servers_wanted(c.value, c.headless), c.serves) << c.value.value_or("-");

  setup.verb_pipe_switch = "0";
  const std::string served[] = {std::string(kFirstTovraskPipeName)};
  auto off = serve_pipe_rpc(setup, served);
  ASSERT_TRUE(off);
  EXPECT_TRUE(off->empty());
  EXPECT_FALSE(setup.listener_ready->load());
}

TEST(PipeServers, SecondServerOnAServedNameFailsWithTheSystemText) {
  platform::sim::TempFolder folder;
  platform::NamedPipes pipes(folder / "pipes");
  auto holder = pipes.create_server(kSecondTovraskPipeName);
  ASSERT_TRUE(holder);
  ManualClock clock;
  PipeServerSetup setup;
  setup.pipes = &pipes;
  setup.clock = &clock;
  setup.registry = std::make_shared<TovraskConnections>();
  setup.stop = std::make_shared<PipeStopSignal>();
  setup.listener_ready = std::make_shared<std::atomic<bool>>(false);
  const std::string names[] = {std::string(kFirstTovraskPipeName), std::string(kSecondTovraskPipeName)};
  auto failed = serve_pipe_rpc(setup, names);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), platform::win32_error_text(platform::kErrorAccessDenied));
  EXPECT_FALSE(setup.listener_ready->load());
  EXPECT_FALSE(pipes.connect(kFirstTovraskPipeName));  // neither name is served
}

TEST(PipeServers, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  platform::sim::TempFolder folder;
  platform::NamedPipes pipes(folder / "pipes");
  auto listener = pipes.create_server(kFirstTovraskPipeName);
  ASSERT_TRUE(listener);
  // Connects as another user; the exit code tells whether the connect
  // itself succeeded.
  const auto connect_as_other_user = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      platform::NamedPipes other(folder / "pipes");
      auto pipe = other.connect(kFirstTovraskPipeName);
      ::_exit(pipe ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WEXITSTATUS(status);
  };
  // The private folder keeps the other user out altogether.
  EXPECT_EQ(connect_as_other_user(), 1);
  // Opened up, the socket is reached, and the peer check refuses the client.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder / "pipes").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((*listener)->socket_path().c_str(), 0777), 0);
  EXPECT_EQ(connect_as_other_user(), 0);
  std::this_thread::sleep_for(50ms);
  auto accepted = (*listener)->try_accept();
  ASSERT_TRUE(accepted);
  EXPECT_EQ(*accepted, nullptr);
  EXPECT_EQ((*listener)->refused_peers(), 1u);
}

}  // namespace
}  // namespace vantrell
