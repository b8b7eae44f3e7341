// The local HTTP API's own cost: 64 keep-alive clients calling /api/rpc on a
// stub dispatcher (parsing, guard, peer check per connection, blocking-pool
// hop, event publication, reply), and 20,000 events fanned out to 100 open
// event streams, counting what each stream received or was told it missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "http/api_server.h"
#include "http/test_api_host.h"

namespace vantrell::http {
namespace {

using Clock = std::chrono::steady_clock;

class StubHost : public testing::FakeHost {
 public:
  HostReply dispatch_host_request(std::string_view) override {
    queue_event("clipChanged", json::Value(1));
    return host_success_reply("1", json::Value(true));
  }
};

struct Rig {
  Runtime runtime{RuntimeOptions{.worker_threads = 2, .blocking_threads = 1, .thread_name = "api-bench"}};
  std::shared_ptr<StubHost> host = std::make_shared<StubHost>();
  HostEventSender events = new_host_event_channel();
  std::unique_ptr<ApiServer> server;

  Rig() {
    auto listener = bind_loopback_port(0);
    if (!listener) throw std::runtime_error(listener.error().message);
    server = std::make_unique<ApiServer>(runtime, std::move(*listener), build_api_router(ApiState{host, events}));
  }
  ~Rig() { server.reset(); }
};

void BM_RpcKeepAlive(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  constexpr int kRequestsPerClient = 400;
  Rig rig;
  const std::string request =
      testing::request_text("POST", "/api/rpc", R"({"id":"1","method":"clip.ping","params":{}})");
  double total_seconds = 0;
  std::int64_t total_requests = 0;
  std::vector<double> latencies;
  for (auto _ : state) {
    std::vector<std::vector<double>> per_client(clients);
    std::atomic<int> failures{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        testing::Client client(rig.server->port());
        per_client[c].reserve(kRequestsPerClient);
        for (int i = 0; i < kRequestsPerClient; ++i) {
          const auto sent = Clock::now();
          client.send(request);
          auto answer = client.read_answer();
          if (!answer || answer->status != 200) {
            failures.fetch_add(1);
            return;
          }
          per_client[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
      });
    }
    for (auto& t : threads) t.join();
    total_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : per_client) {
      total_requests += static_cast<std::int64_t>(l.size());
      latencies.insert(latencies.end(), l.begin(), l.end());
    }
    if (failures.load() > 0) state.SkipWithError("a request failed");
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["rps"] = static_cast<double>(total_requests) / total_seconds;
  state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
}
BENCHMARK(BM_RpcKeepAlive)->ArgName("clients")->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SseFanout(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  constexpr std::uint64_t kEvents = 20'000;
  Rig rig;
  double seconds = 0;
  std::uint64_t silent_lost = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<testing::Client>> streams;
    for (int s = 0; s < subscribers; ++s) {
      auto client = std::make_unique<testing::Client>(rig.server->port());
      client->send(testing::request_text("GET", "/api/events"));
      client->read_until(": connected\n\n");
      streams.push_back(std::move(client));
    }
    while (rig.events.receiver_count() < static_cast<std::size_t>(subscribers)) std::this_thread::yield();
    std::vector<std::uint64_t> accounted(subscribers, 0);
    std::vector<std::thread> readers;
    const auto start = Clock::now();
    for (int s = 0; s < subscribers; ++s) {
      readers.emplace_back([&, s] {
        while (accounted[s] < kEvents) {
          auto frame = streams[s]->read_until("\n\n");
          if (!frame) return;  // the 10 s guard of the client: the rest is lost
          const std::size_t lag = frame->find("\"lagged\":");
          accounted[s] += lag == std::string::npos ? 1 : std::stoull(frame->substr(lag + 9));
        }
      });
    }
    for (std::uint64_t i = 0; i < kEvents; ++i) {
      send_api_event(rig.events, ApiEvent{"event", "clipChanged", json::Value(i)});
    }
    for (auto& t : readers) t.join();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    for (std::uint64_t a : accounted) silent_lost += a >= kEvents ? 0 : kEvents - a;
    streams.clear();
    while (rig.events.receiver_count() > 0) std::this_thread::yield();
  }
  state.counters["events_per_s"] = static_cast<double>(kEvents * state.iterations()) / seconds;
  state.counters["silent_lost"] = static_cast<double>(silent_lost);
}
BENCHMARK(BM_SseFanout)->ArgName("subscribers")->Arg(100)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell::http
