#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/pipe_rpc/tovrask_rpc.h"

// What the host answers companion programs, the updater's health check and
// the settings pages about itself: liveness, readiness, runtime facts, the
// automation link and the newest log. Nothing here writes anything, and the
// readiness report never waits for a busy host.
namespace vantrell {

inline constexpr std::string_view kServiceIdentifier = "wendlebrooks-vantrell-lisker";
inline constexpr std::string_view kBackendIdentifier = "lisker";
inline constexpr std::string_view kRendererVariable = "VANTRELL_UI_RENDERER";
inline constexpr std::string_view kRuntimeInfoLinkHint =
    "Start Wendlebrooks in Tovrask and wait for the verb-pipe connection.";
inline constexpr std::string_view kApiLinkHint =
    "Start Wendlebrooks in Tovrask so the Tovrask-side pipe RPC session can connect.";
// The shared automation-host pipes; the first is named when one is needed.
inline constexpr std::string_view kTovraskPipeNames[] = {kFirstTovraskPipeName, kSecondTovraskPipeName};
inline constexpr std::string_view kHostPingMethod = "host.ping";

// The reply of "host.ping": the bridge, the backend and where the API is.
json::Value host_ping_reply(std::uint16_t api_port);

// Adds the "host.ping" handler unless one is registered already.
void add_host_report_handlers(HostServices& services);

// {"ok", "service", ...}: the full form under a free host lock, at once the
// busy form ("ok": false, "stateBusy": true) when another thread holds it.
json::Value runtime_readiness(const Host& host);

// "drav+korv" only for exactly "drav"; else "lisker+korv".
std::string_view ui_renderer(const std::optional<std::string>& variable);
// {"vantrell": {fileVersion, ...}, "tovrask": the link status}.
json::Value host_runtime_info(const Host& host);
// {"connected", "pipes", "pipe", "hint"}.
json::Value automation_link_status(TovraskConnections& registry, std::string_view hint);

// {"path", "text", "truncated"} of the newest log file, or the reader's text.
std::expected<json::Value, std::string> latest_log_excerpt(const Host& host);

}  // namespace vantrell
