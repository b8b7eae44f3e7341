// One call to the automation host answered by an in-process fake plug-in
// over a real pipe (goal: under 100 µs per call), and the reading of a
// typical serialised action drag object (goal: under 20 µs).
#include <benchmark/benchmark.h>

#include <thread>

#include "core/clipboard_formats/dotnet_clipboard_string.h"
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
  setup.verb_pipe_switch = std::string("1");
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

// The data-object marker, then a drag object wrapping an item with an id, a
// title, a description and a null icon.
std::vector<std::uint8_t> typical_drag_object() {
  std::vector<std::uint8_t> b = {0x96, 0xA7, 0x9E, 0xFD, 0x13, 0x3B, 0x70, 0x43,
                                 0xA6, 0x79, 0x56, 0x10, 0x6B, 0xB2, 0x88, 0xFB};
  const auto u8 = [&](std::uint8_t v) { b.push_back(v); };
  const auto i32 = [&](std::int32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  const auto str = [&](std::string_view s) {
    u8(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  };
  u8(0), i32(1), i32(-1), i32(1), i32(0);
  u8(12), i32(2), str("Tovrask.Common, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  u8(5), i32(1), str("Tovrask.Common.ActionItemDragObject"), i32(1), str("<Action>k__BackingField");
  u8(4), str("Tovrask.Common.ActionItem"), i32(2), i32(2);
  u8(9), i32(3);
  u8(5), i32(3), str("Tovrask.Common.ActionItem"), i32(4);
  for (auto name : {"<Id>k__BackingField", "<Title>k__BackingField", "<Description>k__BackingField",
                    "<Icon>k__BackingField"}) {
    str(name);
  }
  u8(1), u8(1), u8(1), u8(1), i32(2);
  u8(6), i32(4), str("11111111-2222-3333-4444-555555555555");
  u8(6), i32(5), str("Copy the selection as plain text");
  u8(6), i32(6), str("Copies the selection without formatting");
  u8(10), u8(11);
  return b;
}

void BM_ReadActionDragObject(benchmark::State& state) {
  const auto bytes = typical_drag_object();
  if (!read_action_drag_object(bytes)) state.SkipWithError("fixture not read");
  for (auto _ : state) {
    auto text = read_action_drag_object(bytes);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ReadActionDragObject);

}  // namespace
}  // namespace vantrell
