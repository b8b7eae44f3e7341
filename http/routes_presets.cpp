// The process-filter preset routes: read, save and import, with the host's
// revision checks; save and import publish the host's change event before
// they answer.
#include "http/body_readers.h"
#include "http/responses.h"
#include "http/routes.h"

namespace vantrell::http {

namespace {

ApiResponse preset_answer(const Result<json::Value>& outcome) {
  if (!outcome) return error_answer(400, outcome.error().message);
  return json_answer(*outcome);
}

using PresetOperation = Result<json::Value> (ApiHost::*)(const json::Value&);

HandlerOutcome preset_write(ApiRequest& request, const ApiState& state, PresetOperation operation) {
  auto body = read_json_body(request);
  if (!body) return std::move(body.error());
  return run_on_blocking_pool([state, operation, params = std::move(*body)] {
    auto outcome = ((*state.host).*operation)(params);
    publish_host_events(state);
    return preset_answer(outcome);
  });
}

}  // namespace

HandlerOutcome presets_get_route(ApiRequest&, const PathParams&, const ApiState& state) {
  return run_on_blocking_pool([state] { return preset_answer(state.host->get_process_filter_presets()); });
}

HandlerOutcome presets_save_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  return preset_write(request, state, &ApiHost::save_process_filter_presets);
}

HandlerOutcome presets_import_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  return preset_write(request, state, &ApiHost::import_process_filter_presets);
}

}  // namespace vantrell::http
