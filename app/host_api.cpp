#include "app/host_api.h"

#include <string>

#include "core/host/cloud_sync_probe.h"
#include "core/host/data_root_diagnostics.h"
#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"
#include "core/host/host_reports.h"
#include "core/host/process_filter_store.h"
#include "core/menus/host/host_icons.h"
#include "core/requests/dispatch_host_request.h"
#include "core/records/host_reply.h"
#include "core/windows/host/ole_drag_by_ids.h"

namespace vantrell::app {

std::string api_not_available_text(std::string_view operation) {
  return std::string(operation) + " is not available yet.";
}

namespace {

// The operation's own text passes to the client unchanged.
Result<json::Value> as_result(std::expected<json::Value, std::string> reply) {
  if (!reply) return fail(Error::other(std::move(reply.error())));
  return std::move(*reply);
}

class HostApi final : public http::ApiHost {
 public:
  explicit HostApi(Host host) : host_(std::move(host)) {}

  HostReply dispatch_host_request(std::string_view body) override { return vantrell::dispatch_host_request(host_, body); }

  Result<json::Value> run_verb(std::string_view line, const std::optional<json::Value>&) override {
    const auto& run = host_.shared->services.run_verb;
    if (!run) return fail(Error::other(api_not_available_text("Running verbs")));
    auto ran = run(host_, line);
    if (!ran) return fail(Error::other(ran.error()));
    return json::Value(true);
  }

  DrainedHostEvents take_pending_host_events() override { return vantrell::take_pending_host_events(host_); }

  json::Value runtime_readiness() override { return vantrell::runtime_readiness(host_); }
  json::Value host_runtime_info() override { return vantrell::host_runtime_info(host_); }
  json::Value data_root_diagnostics() override { return vantrell::data_root_diagnostics(host_); }
  Result<json::Value> read_latest_log() override { return as_result(latest_log_excerpt(host_)); }
  json::Value restart_or_replace_process(bool prefer_medium_integrity) override {
    return vantrell::restart_or_replace_process(host_, prefer_medium_integrity);
  }
  json::Value probe_cloud_sync(bool include_manifest) override {
    return vantrell::probe_cloud_sync(*host_.cells->tovrask_link.connections, include_manifest);
  }
  json::Value tovrask_link_status(std::string_view hint) override {
    return automation_link_status(*host_.cells->tovrask_link.connections, hint);
  }
  Result<json::Value> begin_ole_drag_by_ids(const json::Value& params) override {
    return vantrell::begin_ole_drag_by_ids(host_, params);
  }
  Result<json::Value> get_process_filter_presets() override {
    return as_result(vantrell::get_process_filter_presets(host_));
  }
  Result<json::Value> save_process_filter_presets(const json::Value& params) override {
    return as_result(vantrell::save_process_filter_presets(host_, params));
  }
  Result<json::Value> import_process_filter_presets(const json::Value& params) override {
    return as_result(vantrell::import_process_filter_presets(host_, params));
  }
  std::expected<std::vector<std::uint8_t>, std::string> resolve_file_icon(
      const std::optional<std::string>& path, const std::optional<std::string>& proc,
      const std::optional<std::string>& spec) override {
    const auto view = [](const std::optional<std::string>& text) {
      return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    return resolve_host_icon(host_, view(path), view(proc), view(spec));
  }

 private:
  Host host_;
};

}  // namespace

std::shared_ptr<http::ApiHost> make_host_api(Host host) { return std::make_shared<HostApi>(std::move(host)); }

}  // namespace vantrell::app
