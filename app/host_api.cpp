#include "app/host_api.h"

#include <string>

#include "core/host/host_events.h"
#include "core/requests/dispatch_host_request.h"
#include "core/records/host_reply.h"

namespace vantrell::app {

std::string api_not_available_text(std::string_view operation) {
  return std::string(operation) + " is not available yet.";
}

namespace {

json::Value not_available(std::string_view operation) {
  json::Object object;
  object.push_back("ok", false);
  object.push_back("message", api_not_available_text(operation));
  return object;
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

  // Until the full readiness report exists: whether the host answers at all,
  // without waiting for its lock.
  json::Value runtime_readiness() override {
    json::Object object;
    object.push_back("ok", true);
    object.push_back("port", static_cast<std::uint64_t>(host_.api_port));
    object.push_back("hostBusy", !try_lock_host_state(*host_.shared).has_value());
    object.push_back("message", api_not_available_text("The full readiness report"));
    return object;
  }
  json::Value host_runtime_info() override { return not_available("The host runtime information"); }
  json::Value data_root_diagnostics() override { return not_available("The data root diagnostics"); }
  Result<json::Value> read_latest_log() override {
    return fail(Error::other(api_not_available_text("Reading the latest log")));
  }
  json::Value restart_or_replace_process(bool) override { return not_available("Restarting the process"); }
  json::Value probe_cloud_sync(bool) override { return not_available("The cloud sync probe"); }
  json::Value tovrask_link_status(std::string_view) override { return not_available("The automation link status"); }
  Result<json::Value> get_process_filter_presets() override {
    return fail(Error::other(api_not_available_text("Process filter presets")));
  }
  Result<json::Value> save_process_filter_presets(const json::Value&) override {
    return fail(Error::other(api_not_available_text("Process filter presets")));
  }
  Result<json::Value> import_process_filter_presets(const json::Value&) override {
    return fail(Error::other(api_not_available_text("Process filter presets")));
  }

 private:
  Host host_;
};

}  // namespace

std::shared_ptr<http::ApiHost> make_host_api(Host host) { return std::make_shared<HostApi>(std::move(host)); }

}  // namespace vantrell::app
