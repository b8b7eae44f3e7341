#include "core/host/host_reports.h"

#include "core/base/date_time.h"
#include "core/base/text.h"
#include "core/capture/log_export.h"
#include "platform/processes.h"
#include "platform/system_facts.h"

#ifndef VANTRELL_VERSION_TEXT
#define VANTRELL_VERSION_TEXT "0.0.0"
#endif

namespace vantrell {
namespace {

struct ReadinessFlags {
  bool window_runtime_ready = false;
  bool clipboard_webview_ready = false;
  bool panel_webview_ready = false;
  bool run_as_administrator = false;
};

bool process_is_elevated(platform::Processes* processes) {
  if (!processes) return false;
  auto token = processes->token(processes->current_process_id());
  return token && token->elevated;
}

}  // namespace

json::Value host_ping_reply(std::uint16_t api_port) {
  json::Object reply;
  reply.push_back("bridge", true);
  reply.push_back("backend", kBackendIdentifier);
  reply.push_back("apiPort", api_port);
  reply.push_back("rpcUrl", "http://127.0.0.1:" + std::to_string(api_port) + "/api/rpc");
  reply.push_back("service", kServiceIdentifier);
  return json::Value(std::move(reply));
}

void add_host_report_handlers(HostServices& services) {
  services.request_handlers.try_emplace(std::string(kHostPingMethod), [](const Host& host, const json::Value&) {
    return Result<json::Value>(host_ping_reply(host.api_port));
  });
}

json::Value runtime_readiness(const Host& host) {
  HostShared& shared = *host.shared;
  std::optional<ReadinessFlags> flags;
  if (auto state = try_lock_host_state(shared)) {
    flags = ReadinessFlags{(*state)->clipboard_visible, (*state)->clipboard_window_active,
                           (*state)->panel_window_active, (*state)->config.global.global.run_as_administrator};
  }
  platform::Processes* processes = shared.desktop->processes.get();
  json::Object reply;
  reply.push_back("ok", flags.has_value());
  reply.push_back("service", kServiceIdentifier);
  reply.push_back("apiPort", host.api_port);
  reply.push_back("processId", processes ? processes->current_process_id() : 0u);
  reply.push_back("ts", format_rfc3339(shared.clock.now_utc()));
  reply.push_back("backend", kBackendIdentifier);
  if (!flags) {
    reply.push_back("stateBusy", true);
    reply.push_back("windowRuntimeReady", false);
    reply.push_back("clipboardWebViewReady", false);
    reply.push_back("panelWebViewReady", false);
    return json::Value(std::move(reply));
  }
  reply.push_back("windowRuntimeReady", flags->window_runtime_ready);
  reply.push_back("clipboardWebViewReady", flags->clipboard_webview_ready);
  reply.push_back("panelWebViewReady", flags->panel_webview_ready);
  reply.push_back("processElevated", process_is_elevated(processes));
  reply.push_back("runAsAdministrator", flags->run_as_administrator);
  reply.push_back("runAsAdministratorEffective", flags->run_as_administrator);
  reply.push_back("coldStartElevationSuppressed", false);
  reply.push_back("isDebugConfiguration", false);
  return json::Value(std::move(reply));
}

std::string_view ui_renderer(const std::optional<std::string>& variable) {
  return variable && *variable == "drav" ? "drav+korv" : "lisker+korv";
}

json::Value host_runtime_info(const Host& host) {
  const auto renderer = ui_renderer(host.shared->desktop->system->environment().get(kRendererVariable));
  json::Object vantrell;
  vantrell.push_back("fileVersion", VANTRELL_VERSION_TEXT);
  vantrell.push_back("assemblyVersion", VANTRELL_VERSION_TEXT);
  vantrell.push_back("isDebugConfiguration", false);
  vantrell.push_back("runtime", renderer);
  vantrell.push_back("backend", kBackendIdentifier);
  json::Object info;
  info.push_back("vantrell", json::Value(std::move(vantrell)));
  info.push_back("tovrask", automation_link_status(*host.cells->tovrask_link.connections, kRuntimeInfoLinkHint));
  return json::Value(std::move(info));
}

json::Value automation_link_status(TovraskConnections& registry, std::string_view hint) {
  const TovraskConnectionPtr connection = active_plugin_connection(registry);
  json::Array pipes;
  for (std::string_view name : kTovraskPipeNames) pipes.emplace_back(name);
  json::Object status;
  status.push_back("connected", connection != nullptr);
  status.push_back("pipes", json::Value(std::move(pipes)));
  status.push_back("pipe", connection ? std::string_view(connection->pipe_name) : kTovraskPipeNames[0]);
  status.push_back("hint", connection ? std::string_view() : hint);
  return json::Value(std::move(status));
}

std::expected<json::Value, std::string> latest_log_excerpt(const Host& host) {
  std::string folder;
  {
    auto state = lock_host_state(*host.shared);
    folder = state->paths.logs;
  }
  auto excerpt = export_log_file(*host.shared->desktop->fs, host.shared->clock, folder);
  if (!excerpt) return std::unexpected(std::move(excerpt.error()));
  json::Object reply;
  reply.push_back("path", std::move(excerpt->path));
  reply.push_back("text", std::move(excerpt->text));
  reply.push_back("truncated", excerpt->truncated);
  return json::Value(std::move(reply));
}

}  // namespace vantrell
