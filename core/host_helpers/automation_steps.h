#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// The automation host's step summaries, step presentations and action
// metadata, asked over the pipe link; each falls back to the offline
// analysis of the steps (or an empty list) when the automation host does not
// answer, so none of these requests fails.
namespace vantrell {

json::Value steps_summary_request(const Host& host, const json::Value& params);
json::Value steps_presentation_request(const Host& host, const json::Value& params);
// The automation host's array for `actionIds` (else `ids`), else [].
json::Value action_metadata_batch_request(const Host& host, const json::Value& params);

// One browser call ("tovrask.getCurrentBrowserTab", ...) with a null payload
// and 4 s: the answer as it came, or the error text.
std::expected<json::Value, std::string> call_browser_method(const Host& host, std::string_view method);

// "tovrask.steps.summary.get", "tovrask.steps.presentation.get" and
// "tovrask.action.metadata.batch.get".
void register_automation_step_requests(HostRegistrations& registrations);

}  // namespace vantrell
