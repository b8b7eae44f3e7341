#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/pipe_rpc/pipe_methods.h"
#include "core/pipe_rpc/tovrask_rpc.h"
#include "platform/named_pipes.h"

// The program's pipe servers: one thread, "vantrell-verb-rpc", runs a
// single-threaded event loop with a listener per pipe name and every
// connection loop; request handlers run on its small blocking pool.
namespace vantrell {

inline constexpr std::string_view kVerbRpcThreadName = "vantrell-verb-rpc";
inline constexpr std::string_view kVerbPipeSwitch = "VANTRELL_LISKER_VERB_PIPE";
inline constexpr std::size_t kMaxConnectionsPerPipeName = 16;

// The earlier edition's pipe names, never served.
inline constexpr std::string_view kEarlierEditionPipeNames[] = {"Wendlebrooks_Vantrell_PipeRpc_OZMB2026",
                                                               "Wendlebrooks_Vantrell_PipeRpc_V2_OZMB2026"};

// What the host hands the servers. The host owns the stop signal, the ready
// flag and the registry; the link only uses them.
struct PipeServerSetup {
  platform::NamedPipes* pipes = nullptr;
  Clock* clock = nullptr;
  PipeMethodServices services;
  std::shared_ptr<TovraskConnections> registry;
  std::shared_ptr<PipeStopSignal> stop;
  std::shared_ptr<std::atomic<bool>> listener_ready;
  // The value of VANTRELL_LISKER_VERB_PIPE (none when unset) and whether
  // headless mode is on.
  std::optional<std::string> verb_pipe_switch;
  bool headless = false;
  std::size_t blocking_threads = 16;
};

// Whether the servers run: "1" always, "0" never, anything else unless
// headless.
bool pipe_servers_wanted(const std::optional<std::string>& verb_pipe_switch, bool headless);

// Creates the first instance of every name and starts the server thread;
// the caller detaches the returned threads (an empty list: nothing started).
// Errors: "Lisker verb RPC must not listen on C# Vantrell pipe names." and the
// system's text when a name cannot be served (then nothing is served).
Result<std::vector<std::thread>> serve_pipe_rpc(const PipeServerSetup& setup, std::span<const std::string> names);

}  // namespace vantrell
