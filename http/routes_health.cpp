// The health and diagnostics routes under /api/health.
#include <array>
#include <exception>

#include "core/base/text.h"
#include "http/body_readers.h"
#include "http/responses.h"
#include "http/routes.h"

namespace vantrell::http {

namespace {

constexpr std::string_view kTovraskHint =
    "Start Wendlebrooks in Tovrask so the Tovrask-side pipe RPC session can connect.";

// `preferMediumIntegrityReplacement` when present, else its capitalised
// form; only a JSON boolean counts.
bool prefer_medium_integrity(const std::optional<json::Value>& body) {
  if (!body || !body->is_object()) return false;
  for (std::string_view key : {"preferMediumIntegrityReplacement", "PreferMediumIntegrityReplacement"}) {
    if (const json::Value* value = body->find(key)) {
      const bool* flag = value->as_bool();
      return flag && *flag;
    }
  }
  return false;
}

bool include_manifest_flag(const std::optional<std::string>& value) {
  return value && (*value == "1" || text::equals_ascii_ci(*value, "true"));
}

}  // namespace

HandlerOutcome health_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return json_answer(state.host->runtime_readiness());
}

HandlerOutcome app_info_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return run_on_blocking_pool([state] { return json_answer(state.host->host_runtime_info()); });
}

HandlerOutcome data_paths_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return run_on_blocking_pool([state] { return json_answer(state.host->data_root_diagnostics()); });
}

HandlerOutcome tovrask_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return run_on_blocking_pool([state] { return json_answer(state.host->tovrask_link_status(kTovraskHint)); });
}

HandlerOutcome latest_log_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return run_on_blocking_pool([state] {
    auto log = state.host->read_latest_log();
    if (!log) return error_answer(404, log.error().message);
    return json_answer(*log);
  });
}

HandlerOutcome restart_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  auto body = read_optional_json_body(request);
  if (!body) return std::move(body.error());
  const bool flag = prefer_medium_integrity(*body);
  return run_on_blocking_pool([state, flag] { return json_answer(state.host->restart_or_replace_process(flag)); });
}

HandlerOutcome cloud_sync_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  static constexpr std::array<std::string_view, 1> kFields = {"include_manifest"};
  auto query = read_query_record(request.query, kFields);
  if (!query) return std::move(query.error());
  const bool include_manifest = include_manifest_flag((*query)[0]);
  // This route answers a failed probe task itself, always with 200.
  return run_on_blocking_pool([state, include_manifest] {
    try {
      return json_answer(state.host->probe_cloud_sync(include_manifest));
    } catch (const std::exception& e) {
      json::Object failed;
      failed.push_back("ok", false);
      failed.push_back("error", std::string("cloud-sync probe task failed: ") + e.what());
      return json_answer(failed);
    }
  });
}

}  // namespace vantrell::http
