#pragma once

#include "http/router.h"

// The handlers of the route table; api_routes lists them.
namespace vantrell::http {

HandlerOutcome rpc_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome host_verb_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome events_route(ApiRequest& request, const PathParams& params, const ApiState& state);

HandlerOutcome health_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome app_info_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome data_paths_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome latest_log_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome restart_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome cloud_sync_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome tovrask_route(ApiRequest& request, const PathParams& params, const ApiState& state);

HandlerOutcome presets_get_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome presets_save_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome presets_import_route(ApiRequest& request, const PathParams& params, const ApiState& state);
HandlerOutcome ole_drag_route(ApiRequest& request, const PathParams& params, const ApiState& state);

HandlerOutcome file_icon_route(ApiRequest& request, const PathParams& params, const ApiState& state);

}  // namespace vantrell::http
