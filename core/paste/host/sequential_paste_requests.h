#pragma once

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"

// The named requests of the sequential paste session; a failure is an
// error text for the dispatcher.
namespace vantrell {

// "clip.fifo.preview": the list items the queue would hold, oldest first;
// every problem gives an empty array.
Result<json::Value> clip_fifo_preview(const Host& host, const json::Value& params);
// "clip.fifo.arm": arms over `ids`, hides the history window, the status.
Result<json::Value> clip_fifo_arm(const Host& host, const json::Value& params);
// The ids of an arm request's body, in order: texts only, trimmed, empty
// and repeated ones skipped. "Request body is required.", "ids is empty."
// or "Unable to arm FIFO paste." when nothing is left to arm.
Result<std::vector<std::string>> collect_fifo_ids(const json::Value& params);
// "clip.fifo.cancel": cancels with reason "api", then the status.
Result<json::Value> clip_fifo_cancel(const Host& host, const json::Value& params);
// "clip.fifo.status": prunes, then the status.
Result<json::Value> clip_fifo_status(const Host& host, const json::Value& params);

}  // namespace vantrell
