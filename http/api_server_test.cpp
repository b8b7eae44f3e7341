#include "http/api_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "core/json/json_writer.h"
#include "http/loopback_access.h"
#include "http/responses.h"
#include "http/test_api_host.h"

namespace vantrell::http {
namespace {

using testing::Answer;
using testing::Client;
using testing::FakeHost;
using testing::request_text;

// Blocking bodies that stay until the test opens the gate, like dialogs.
struct SlowGate {
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;
  bool open = false;
};
SlowGate& slow_gate() {
  static SlowGate gate;
  return gate;
}

// Routes that provoke what the real table cannot: panics, plain refusals.
std::vector<Route> test_routes() {
  std::vector<Route> routes = api_routes();
  routes.push_back({"GET", "/test/panic-closure", [](ApiRequest&, const PathParams&, const ApiState&) {
                      return run_on_blocking_pool([]() -> ApiResponse { throw std::runtime_error("boom \"x\""); });
                    }});
  routes.push_back({"GET", "/test/panic-handler",
                    [](ApiRequest&, const PathParams&, const ApiState&) -> HandlerOutcome {
                      throw std::runtime_error("handler broke");
                    }});
  routes.push_back({"GET", "/test/answer/{status}/{type}",
                    [](ApiRequest& request, const PathParams& params, const ApiState&) -> HandlerOutcome {
                      ApiResponse response{static_cast<unsigned>(std::stoi(params[0].second)), {}, request.query};
                      if (params[1].second == "json") response.headers.emplace_back("Content-Type", "application/json");
                      if (params[1].second == "plain") response.headers.emplace_back("Content-Type", "text/plain");
                      if (params[1].second == "png") response.headers.emplace_back("Content-Type", "image/png");
                      return response;
                    }});
  routes.push_back({"POST", "/test/json-body", [](ApiRequest& request, const PathParams&, const ApiState&) -> HandlerOutcome {
                      auto body = read_json_body(request);
                      if (!body) return std::move(body.error());
                      return json_answer(*body);
                    }});
  routes.push_back({"GET", "/test/slow", [](ApiRequest&, const PathParams&, const ApiState&) {
                      return run_on_blocking_pool([] {
                        std::unique_lock lock(slow_gate().mutex);
                        ++slow_gate().waiting;
                        slow_gate().changed.notify_all();
                        slow_gate().changed.wait(lock, [] { return slow_gate().open; });
                        return json_answer(json::Value("slow"));
                      });
                    }});
  return routes;
}

class ApiServerTest : public ::testing::Test {
 protected:
  void start(ServerOptions options = {}) {
    auto listener = bind_loopback_port(0);
    ASSERT_TRUE(listener) << listener.error().message;
    ApiState state{host, events};
    server = std::make_unique<ApiServer>(runtime, std::move(*listener), ApiRouter(state, test_routes()), options);
  }
  void SetUp() override { start(); }
  void TearDown() override { server.reset(); }

  Answer exchange(std::string_view request, bool head = false) {
    Client client(server->port());
    client.send(request);
    auto answer = client.read_answer(head);
    return answer ? *answer : Answer{};
  }

  Runtime runtime{RuntimeOptions{.worker_threads = 2, .blocking_threads = 1, .thread_name = "http-test"}};
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  HostEventSender events = new_host_event_channel();
  std::unique_ptr<ApiServer> server;
};

TEST_F(ApiServerTest, FrameAnswersUnknownPathsMethodsAndHead) {
  struct Case {
    std::string_view method;
    std::string_view target;
    int status;
    std::string_view body;
    std::optional<std::string_view> type;
  };
  const Case cases[] = {
      {"GET", "/api/unknown", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"GET", "/api/menu/unknown", 404, "", std::nullopt},
      {"GET", "/API/MENU/x", 404, "", std::nullopt},
      {"GET", "/api/menu", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"DELETE", "/api/health", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"POST", "/api/health", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"GET", "/api/health/", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"GET", "/API/health", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"GET", "/", 404, R"({"error":"Not found"})", "application/json; charset=utf-8"},
      {"GET", "/api/health?x=1", 200, R"({"ok":true,"service":"wendlebrooks-vantrell-lisker"})",
       "application/json; charset=utf-8"},
      {"GET", "/test/answer/422/json?%7B%7D", 422, "%7B%7D", "application/json; charset=utf-8"},
      {"GET", "/test/answer/422/plain?%20few%20words%20", 500, R"({"error":"%20few%20words%20"})",
       "application/json; charset=utf-8"},
      {"GET", "/test/answer/400/plain", 500, R"({"error":"Invalid JSON."})", "application/json; charset=utf-8"},
      {"GET", "/test/answer/400/none?x", 500, R"({"error":"x"})", "application/json; charset=utf-8"},
      {"GET", "/test/answer/200/png?p", 200, "p", "image/png"},
      {"GET", "/test/panic-handler", 500, R"({"error":"handler broke"})", "application/json; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const Answer answer = exchange(request_text(c.method, c.target));
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(answer.body, c.body) << c.method << " " << c.target;
    EXPECT_EQ(answer.header("content-type"), c.type ? std::optional<std::string>(*c.type) : std::nullopt)
        << c.method << " " << c.target;
    EXPECT_EQ(answer.header("allow"), std::nullopt);
    EXPECT_EQ(answer.header("vary"), "Origin");
  }
  const Answer head = exchange(request_text("HEAD", "/api/health"), true);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("content-length"), "52");
  EXPECT_TRUE(head.body.empty());
}

TEST_F(ApiServerTest, PanickingClosureAnswersMessageAndTheConnectionGoesOn) {
  Client client(server->port());
  client.send(request_text("GET", "/test/panic-closure") + request_text("GET", "/api/health"));
  auto first = client.read_answer();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 500);
  const json::Value body = first->json();
  const std::string* message = body.find("message") ? body.find("message")->as_string() : nullptr;
  ASSERT_TRUE(message) << first->body;
  EXPECT_TRUE(message->starts_with("task ")) << *message;
  EXPECT_NE(message->find(R"( panicked with message "boom \"x\"")"), std::string::npos) << *message;
  auto second = client.read_answer();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
}

TEST_F(ApiServerTest, BodyLimitIsExactAndJsonContentTypeIsRequired) {
  const std::string at_limit = "\"" + std::string(kBodyLimit - 2, 'a') + "\"";
  const std::string over_limit = at_limit + " ";
  const std::string json = "Content-Type: application/json\r\n";
  EXPECT_EQ(exchange(request_text("POST", "/test/json-body", at_limit, json)).status, 200);
  const Answer refused = exchange(request_text("POST", "/test/json-body", over_limit, json));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, "Failed to buffer the request body: length limit exceeded");
  EXPECT_EQ(refused.header("content-type"), "text/plain; charset=utf-8");
  const Answer rpc = exchange(request_text("POST", "/api/rpc", over_limit));
  EXPECT_EQ(rpc.status, 413);

  const Answer plain = exchange(request_text("POST", "/test/json-body", "{}", "Content-Type: text/plain\r\n"));
  EXPECT_EQ(plain.status, 415);
  EXPECT_EQ(plain.body, "Expected request with `Content-Type: application/json`");
  const Answer brace = exchange(request_text("POST", "/test/json-body", "{", json));
  EXPECT_EQ(brace.status, 500);
  EXPECT_TRUE(brace.body.starts_with(R"({"error":"Failed to parse the request body as JSON: )")) << brace.body;
  const Answer merge = exchange(
      request_text("POST", "/test/json-body", R"({"a":1})", "Content-Type: application/merge-patch+json\r\n"));
  EXPECT_EQ(merge.status, 200);
  EXPECT_EQ(merge.body, R"({"a":1})");
  EXPECT_TRUE(host->recorded().empty());
}

TEST_F(ApiServerTest, GuardRefusesForeignClientsAndFinishesAnswers) {
  const std::string origin = "https://" + std::string(accepted_origin_host);
  const Answer refused = exchange(request_text("GET", "/api/health", {}, "Origin: https://evil.example\r\n"));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body, R"({"error":"Untrusted loopback request."})");
  EXPECT_EQ(refused.header("content-type"), "application/json");
  EXPECT_EQ(refused.header("vary"), "Origin");
  EXPECT_EQ(refused.header("access-control-allow-origin"), std::nullopt);

  const Answer foreign_host = exchange("GET /api/health HTTP/1.1\r\nHost: evil.example\r\n\r\n");
  EXPECT_EQ(foreign_host.status, 403);
  const Answer cross_site =
      exchange(request_text("GET", "/api/health", {}, "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: cors\r\n"));
  EXPECT_EQ(cross_site.status, 403);

  const Answer preflight =
      exchange(request_text("OPTIONS", "/nowhere", {}, "Origin: " + origin + "\r\n"));
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.header("access-control-allow-origin"), origin);
  EXPECT_EQ(preflight.header("access-control-allow-methods"), "GET, POST, DELETE, HEAD, OPTIONS");
  EXPECT_EQ(preflight.header("access-control-allow-headers"), "Content-Type, X-Clip-Web-Session");
  EXPECT_EQ(preflight.header("access-control-allow-private-network"), "true");
  const Answer refused_preflight = exchange(request_text("OPTIONS", "/api/health", {}, "Origin: null\r\n"));
  EXPECT_EQ(refused_preflight.status, 403);

  for (std::string_view target : {"/api/nothing", "/test/panic-handler"}) {
    const Answer answer = exchange(request_text("GET", target, {}, "Origin: " + origin + "\r\n"));
    EXPECT_EQ(answer.header("access-control-allow-origin"), origin) << target;
    EXPECT_EQ(answer.header("vary"), "Origin") << target;
  }
  EXPECT_TRUE(host->recorded().empty());
}

TEST_F(ApiServerTest, RpcRowsEchoIdsAndClassifyErrors) {
  host->methods["clip.echo"] = [](const std::optional<json::Value>& params) -> Result<json::Value> {
    return params ? *params : json::Value();
  };
  host->methods["clip.fail"] = [](const std::optional<json::Value>& params) -> Result<json::Value> {
    return fail(Error::other(*params->as_string()));
  };
  struct Case {
    std::string_view body;
    std::string_view answer;
  };
  const Case cases[] = {
      {"", R"({"id":"","ok":false,"error":{"code":"BAD_REQUEST","message":"EOF while parsing a value at line 1 column 0"}})"},
      {"null", R"({"id":"","ok":false,"error":{"code":"BAD_REQUEST","message":"Invalid RPC request."}})"},
      {R"({"id":"  ","method":"clip.echo"})",
       R"({"id":"  ","ok":false,"error":{"code":"BAD_REQUEST","message":"Invalid RPC request."}})"},
      {R"({"id":"1","method":" clip.echo"})",
       R"({"id":"1","ok":false,"error":{"code":"NOT_SUPPORTED","message":"Unknown method:  clip.echo"}})"},
      {R"({"id":"2","method":"clip.echo","params":{"b":1.50,"a":2}})", R"({"id":"2","ok":true,"result":{"b":1.50,"a":2}})"},
      {R"({"id":"3","method":"clip.echo"})", R"({"id":"3","ok":true,"result":null})"},
      {R"({"id":"4","method":"clip.fail","params":"WRITE_CONFLICT: stale"})",
       R"({"id":"4","ok":false,"error":{"code":"WRITE_CONFLICT","message":" stale"}})"},
      {R"({"id":"5","method":"clip.fail","params":"Item Not Found"})",
       R"({"id":"5","ok":false,"error":{"code":"NOT_FOUND","message":"Item Not Found"}})"},
      {R"({"id":"6","method":"clip.fail","params":"disk full"})",
       R"({"id":"6","ok":false,"error":{"code":"INTERNAL_ERROR","message":"disk full"}})"},
  };
  for (const auto& c : cases) {
    const Answer answer = exchange(request_text("POST", "/api/rpc", c.body, "Content-Type: text/plain\r\n"));
    EXPECT_EQ(answer.status, 200) << c.body;
    EXPECT_EQ(answer.body, c.answer) << c.body;
    EXPECT_EQ(answer.header("content-type"), "application/json; charset=utf-8");
  }
  const Answer malformed = exchange(request_text("POST", "/api/rpc", "{\"id\":\n]"));
  EXPECT_NE(malformed.body.find("at line 2 column 1"), std::string::npos) << malformed.body;

  const std::size_t dispatched = host->recorded().size();
  const Answer invalid = exchange(request_text("POST", "/api/rpc", "{\"id\":\"\xff\"}"));
  EXPECT_EQ(invalid.status, 500);
  EXPECT_EQ(invalid.body,
            R"({"error":"Request body didn't contain valid UTF-8: invalid utf-8 sequence of 1 bytes from index 7"})");
  EXPECT_EQ(host->recorded().size(), dispatched);
}

TEST_F(ApiServerTest, VerbRowsReadLineAndContext) {
  host->verb = [](std::string_view line, const std::optional<json::Value>&) -> Result<json::Value> {
    if (line == "broken") return fail(Error::other("verb failed"));
    return json::Value("ignored");
  };
  struct Case {
    std::string_view body;
    int status;
    std::string_view answer;
    std::string_view call;  // empty: the host is not called
  };
  const Case cases[] = {
      {"", 400, R"({"error":"line is required"})", ""},
      {"   ", 400, R"({"error":"line is required"})", ""},
      {"[1]", 400, R"({"error":"line is required"})", ""},
      {R"("paste")", 400, R"({"error":"line is required"})", ""},
      {R"({"line":"   "})", 400, R"({"error":"line is required"})", ""},
      {R"({"line":5,"Line":"paste"})", 400, R"({"error":"line is required"})", ""},
      {R"({"Line":"paste 1"})", 200, R"({"ok":true})", "verb:paste 1"},
      {"{\"line\":\" \\n paste \\t\"}", 200, R"({"ok":true})", "verb:paste"},
      {R"({"line":"go","context":null,"runContext":{"actionId":"a"}})", 200, R"({"ok":true})", "verb:go"},
      {R"({"line":"go","runContext":{"actionId":"a"},"RunContext":{"x":1}})", 200, R"({"ok":true})",
       R"(verb:go|{"actionId":"a"})"},
      {R"({"line":"broken"})", 400, R"({"error":"verb failed"})", "verb:broken"},
  };
  for (const auto& c : cases) {
    host->calls.clear();
    const Answer answer = exchange(request_text("POST", "/api/host/verb", c.body));
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body, c.answer) << c.body;
    const auto calls = host->recorded();
    if (c.call.empty()) {
      EXPECT_TRUE(calls.empty()) << c.body;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.body;
      EXPECT_EQ(calls[0], c.call);
    }
  }
  const Answer malformed = exchange(request_text("POST", "/api/host/verb", "{line"));
  EXPECT_EQ(malformed.status, 500);
  EXPECT_TRUE(malformed.body.starts_with(R"({"error":"key must be a string at line 1 column 2)")) << malformed.body;
}

TEST_F(ApiServerTest, HealthRoutesAgainstTheHost) {
  host->busy = true;
  EXPECT_EQ(exchange(request_text("GET", "/api/health")).body,
            R"({"ok":false,"service":"wendlebrooks-vantrell-lisker","stateBusy":true})");
  const Answer missing_log = exchange(request_text("GET", "/api/health/latest-log"));
  EXPECT_EQ(missing_log.status, 404);
  EXPECT_EQ(missing_log.body, R"({"error":"未找到日志文件。目录：C:\\logs"})");
  host->latest_log = testing::parse(R"({"path":"C:\\logs\\vantrell-lisker.log","text":"x","truncated":false})");
  EXPECT_EQ(exchange(request_text("GET", "/api/health/latest-log")).status, 200);
  EXPECT_EQ(exchange(request_text("GET", "/api/health/data-paths")).body, R"({"dataRoot":"C:\\data"})");
  EXPECT_EQ(exchange(request_text("GET", "/api/health/tovrask")).body,
            R"({"connected":false,"hint":"Start Wendlebrooks in Tovrask so the Tovrask-side pipe RPC session can connect."})");

  struct QueryCase {
    std::string_view query;
    std::string_view call;
  };
  for (const auto& c : std::initializer_list<QueryCase>{{"?include_manifest=TRUE", "cloud:true"},
                                                        {"?include_manifest=true", "cloud:true"},
                                                        {"?include_manifest=1", "cloud:true"},
                                                        {"?include_manifest=yes", "cloud:false"},
                                                        {"?include_manifest=", "cloud:false"},
                                                        {"", "cloud:false"},
                                                        {"?other=1&include_manifest=tr%75e", "cloud:true"}}) {
    host->calls.clear();
    EXPECT_EQ(exchange(request_text("GET", "/api/health/cloud-sync" + std::string(c.query))).status, 200);
    EXPECT_EQ(host->recorded(), std::vector<std::string>{std::string(c.call)}) << c.query;
  }
  host->calls.clear();
  const Answer twice = exchange(request_text("GET", "/api/health/cloud-sync?include_manifest=1&include_manifest=1"));
  EXPECT_EQ(twice.status, 500);
  EXPECT_EQ(twice.body, R"({"error":"Failed to deserialize query string: duplicate field `include_manifest`"})");
  EXPECT_TRUE(host->recorded().empty());

  const std::string json = "Content-Type: application/json\r\n";
  struct RestartCase {
    std::string_view body;
    std::string_view headers;
    int status;
    std::string_view call;
  };
  const RestartCase restarts[] = {
      {"", "", 200, "restart:false"},
      {"{}", json, 200, "restart:false"},
      {R"({"preferMediumIntegrityReplacement":true})", json, 200, "restart:true"},
      {R"({"preferMediumIntegrityReplacement":"true"})", json, 200, "restart:false"},
      {R"({"preferMediumIntegrityReplacement":null,"PreferMediumIntegrityReplacement":true})", json, 200,
       "restart:false"},
      {R"({"PreferMediumIntegrityReplacement":true})", json, 200, "restart:true"},
      {"", json, 500, ""},
      {"{}", "Content-Type: text/plain\r\n", 415, ""},
  };
  for (const auto& c : restarts) {
    host->calls.clear();
    const Answer answer = exchange(request_text("POST", "/api/health/restart", c.body, c.headers));
    EXPECT_EQ(answer.status, c.status) << c.body << c.headers;
    const auto calls = host->recorded();
    EXPECT_EQ(calls.empty() ? "" : calls[0], c.call) << c.body << c.headers;
  }
}

TEST_F(ApiServerTest, PresetSavesWithOneRevisionWriteOnce) {
  EXPECT_EQ(exchange(request_text("GET", "/api/clip/process-filter-presets")).body,
            R"({"revision":"0","initialized":false,"presets":[],"importedOrigins":[]})");
  auto stream = events.subscribe();
  const std::string body = R"({"expectedRevision":"0","presets":[]})";
  const std::string json = "Content-Type: application/json\r\n";
  Answer answers[2];
  std::thread first([&] { answers[0] = exchange(request_text("POST", "/api/clip/process-filter-presets", body, json)); });
  std::thread second([&] { answers[1] = exchange(request_text("POST", "/api/clip/process-filter-presets", body, json)); });
  first.join();
  second.join();
  const int written = (answers[0].status == 200) + (answers[1].status == 200);
  EXPECT_EQ(written, 1);
  const Answer& stale = answers[0].status == 200 ? answers[1] : answers[0];
  EXPECT_EQ(stale.status, 400);
  EXPECT_EQ(stale.body, R"({"error":"进程筛选预设已在另一窗口更新，请重新加载后再保存。"})");
  auto event = stream.try_recv();
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->starts_with(R"({"type":"event","eventName":"processFilterPresetsChanged","data":{"revision":"rev-1")"));
  EXPECT_FALSE(stream.try_recv());

  const Answer plain = exchange(request_text("POST", "/api/clip/process-filter-presets", body, "Content-Type: text/plain\r\n"));
  EXPECT_EQ(plain.status, 415);
  const Answer import = exchange(request_text("POST", "/api/clip/process-filter-presets/import", "{}", json));
  EXPECT_EQ(import.status, 400);
  EXPECT_EQ(import.body, R"({"error":"未确认旧 WebView 来源，未迁移进程筛选预设。"})");
}

TEST_F(ApiServerTest, LongBodiesDoNotHoldUpQuickOnes) {
  std::vector<std::thread> slow;
  for (int i = 0; i < 12; ++i) slow.emplace_back([&] { exchange(request_text("GET", "/test/slow")); });
  {
    std::unique_lock lock(slow_gate().mutex);
    slow_gate().changed.wait(lock, [] { return slow_gate().waiting == 12; });
  }
  // Twelve bodies hold their threads; a quick one still gets its own.
  EXPECT_EQ(exchange(request_text("GET", "/api/health/app-info")).status, 200);
  {
    std::lock_guard lock(slow_gate().mutex);
    slow_gate().open = true;
  }
  slow_gate().changed.notify_all();
  for (auto& t : slow) t.join();
}

class ApiServerTimeoutTest : public ApiServerTest {
 protected:
  void SetUp() override {
    start(ServerOptions{.head_timeout = std::chrono::milliseconds(150),
                        .body_timeout = std::chrono::milliseconds(150),
                        .idle_timeout = std::chrono::milliseconds(300)});
  }
};

TEST_F(ApiServerTimeoutTest, TrickledRequestsGet408AndIdleConnectionsClose) {
  {
    Client client(server->port());
    client.send("GET /api/health HTTP/1.1\r\nHo");
    auto answer = client.read_answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 408);
    EXPECT_TRUE(client.closed_by_server());
  }
  {
    Client client(server->port());
    client.send("POST /api/rpc HTTP/1.1\r\nHost: localhost\r\nContent-Length: 10\r\n\r\n{\"id\"");
    auto answer = client.read_answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 408);
    EXPECT_TRUE(client.closed_by_server());
  }
  {
    Client client(server->port());
    client.send(request_text("GET", "/api/health"));
    ASSERT_TRUE(client.read_answer());
    const auto idle_start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.closed_by_server());  // no 408: nothing of a new request was read
    EXPECT_TRUE(client.pending().empty());
    EXPECT_GE(std::chrono::steady_clock::now() - idle_start, std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(host->recorded().empty());
}

TEST_F(ApiServerTimeoutTest, RandomAndTruncatedRequestsNeverHoldTheServer) {
  std::mt19937 random(20240611);
  const std::string valid = request_text("POST", "/api/rpc", R"({"id":"1","method":"x"})");
  for (int i = 0; i < 60; ++i) {
    std::string bytes;
    switch (i % 3) {
      case 0:
        bytes = valid.substr(0, random() % valid.size());
        break;
      case 1:
        for (std::size_t n = random() % 200; n > 0; --n) bytes.push_back(static_cast<char>(random()));
        break;
      default:
        bytes = valid;
        for (int flips = 0; flips < 4; ++flips) bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    Client client(server->port());
    client.send(bytes);
    const auto start = std::chrono::steady_clock::now();
    while (client.fill()) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << i;
  }
  EXPECT_EQ(exchange(request_text("GET", "/api/health")).status, 200);
}

TEST_F(ApiServerTest, SameUserClientsAreServed) {
  EXPECT_EQ(exchange(request_text("GET", "/api/health")).status, 200);
  EXPECT_EQ(server->refused_peers(), 0u);
}

TEST_F(ApiServerTest, OtherUsersAreClosedUnanswered) {
  GTEST_SKIP() << "connecting as another local user needs a second uid, which this test process cannot take on; "
                  "the owner lookup is covered on crafted socket tables in platform/tcp_socket_owner_test";
}

TEST_F(ApiServerTest, FileIconRouteAnswersPngOrRefusesOrIsAbsent) {
  const Answer icon = exchange(request_text("GET", "/api/clip/file-icon?path=C%3A%5Ca.png"));
  EXPECT_EQ(icon.status, 200);
  EXPECT_EQ(icon.header("content-type"), "image/png");
  EXPECT_EQ(icon.header("cache-control"), "private, max-age=86400");
  EXPECT_EQ(icon.body, "\x89PNG");

  const Answer none = exchange(request_text("GET", "/api/clip/file-icon"));
  EXPECT_EQ(none.status, 400);
  EXPECT_EQ(none.body, R"({"error":"path, proc, or spec is required."})");
  EXPECT_EQ(exchange(request_text("GET", "/api/clip/file-icon?spec=fa:Light_Folder")).status, 400);

  const Answer absent = exchange(request_text("GET", "/api/clip/file-icon?path=C%3A%5Cnone.txt"));
  EXPECT_EQ(absent.status, 404);
  EXPECT_EQ(absent.body, "");
}

TEST_F(ApiServerTest, OleDragRouteAnswersTheHostsReplyOrItsErrorAs400) {
  const std::string json = "Content-Type: application/json\r\n";
  const Answer started = exchange(request_text("POST", "/api/clip/ole-drag", R"({"ids": ["a", "b"]})", json));
  EXPECT_EQ(started.status, 200);
  EXPECT_EQ(started.body, R"({"ok":true,"started":true,"count":2})");
  const Answer refused = exchange(request_text("POST", "/api/clip/ole-drag", "{}", json));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body, R"({"error":"A clipboard drag is already in progress."})");
}

}  // namespace
}  // namespace vantrell::http
