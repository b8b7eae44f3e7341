#pragma once

#include "core/host/host.h"
#include "core/host/host_services.h"
#include "core/json/json_value.h"

// Ending the process on request: a graceful shutdown asked for over the
// automation link, and a restart (or replacement with other rights) asked
// for by the settings, the window chrome and the local API. Both end with
// the exit command on the surface queue; the UI then leaves its loop.
namespace vantrell {

inline constexpr std::string_view kRestartSideEffectLabel = "restart or replace process";
inline constexpr std::string_view kHeadlessRestartMessage =
    "Headless host skips process replacement so C# Vantrell stays running.";

// Final window state, then "hostShutdown" {"source": "verb-rpc"}, then the
// exit command, in that order.
void request_graceful_shutdown(const Host& host);

// {"ok": true} once a replacement started (the exit command is queued);
// otherwise {"ok": false, "restart": false, "error"} or the headless reply.
// `demote` starts the replacement with ordinary rights through the shell.
json::Value restart_or_replace_process(const Host& host, bool demote);

inline constexpr std::string_view kStartLinkSideEffectLabel = "start shared Tovrask RPC";
inline constexpr std::string_view kVerbPipeSwitchVariable = "VANTRELL_LISKER_VERB_PIPE";

// Serves the automation host's two shared pipes (detached server threads
// that hold the host only weakly); the refusal or the servers' error text.
// The native host's shutdown ends them with stop_tovrask_link.
TextResult start_shared_tovrask_rpc(const Host& host);

}  // namespace vantrell
