// One call to the automation host answered by an in-process fake plug-in
// over a real pipe (goal: under 100 µs per call).
#include <benchmark/benchmark.h>

#include <thread>

#include "core/pipe_rpc/pipe_servers.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

bool read_exact(platform::PipeConnection& pipe, char* out, std::size_t size) {
  while (size > 0) {
    auto n = pipe.read(std::as_writable_bytes(std::span(out, size)));
    if (!n || *n == 0) return false;
    out += *n;
    size -= *n;
  }
  return true;
}

// Answers every request with "pong" until the pipe closes.
void fake_plugin(platform::PipeConnection& pipe) {
  for (;;) {
    unsigned char prefix[4];
    if (!read_exact(pipe, reinterpret_cast<char*>(prefix), 4)) return;
    std::string body(pipe_frame_length(prefix), '\0');
    if (!read_exact(pipe, body.data(), body.size())) return;
    auto message = decode_pipe_message(body);
    if (!message || message->type != "request") continue;
    PipeRpcMessage reply;
    reply.type = "response";
    reply.id = message->id;
    reply.payload = json::Value("pong");
    auto frame = encode_pipe_frame(reply);
    if (!pipe.write(std::as_bytes(std::span(frame->data(), frame->size())))) return;
  }
}

void BM_PipeCallRoundTrip(benchmark::State& state) {
  platform::sim::TempFolder folder;
  platform::NamedPipes pipes(folder / "pipes");
  PipeServerSetup setup;
  setup.pipes = &pipes;
  setup.clock = &system_clock();
  setup.registry = std::make_shared<TovraskConnections>();
  setup.stop = std::make_shared<PipeStopSignal>();
  setup.listener_ready = std::make_shared<std::atomic<bool>>(false);
  setup.verb_pipe_switch = "1";
  const std::string names[] = {std::string(kFirstTovraskPipeName)};
  auto threads = serve_pipe_rpc(setup, names);
  if (!threads) return state.SkipWithError(threads.error().to_string().c_str());
  auto client = pipes.connect(kFirstTovraskPipeName);
  if (!client) return state.SkipWithError("connect failed");
  std::thread plugin([&] { fake_plugin(**client); });
  TovraskConnectionPtr connection;
  while (!(connection = active_plugin_connection(*setup.registry))) std::this_thread::yield();

  for (auto _ : state) {
    auto result = tovrask_rpc_call(*connection, "tovrask.ping", json::Value(), std::chrono::seconds(2));
    benchmark::DoNotOptimize(result);
  }
  setup.stop->set();
  for (std::thread& t : *threads) t.join();
  plugin.join();
}
BENCHMARK(BM_PipeCallRoundTrip);

}  // namespace
}  // namespace vantrell
