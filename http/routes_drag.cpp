// Dragging history items out to another program for a companion front-end.
// The drag runs on a blocking-pool thread until the user drops or cancels.
#include "http/body_readers.h"
#include "http/responses.h"
#include "http/routes.h"

namespace vantrell::http {

HandlerOutcome ole_drag_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  auto body = read_json_body(request);
  if (!body) return std::move(body.error());
  return run_on_blocking_pool([state, params = std::move(*body)] {
    auto outcome = state.host->begin_ole_drag_by_ids(params);
    if (!outcome) return error_answer(400, outcome.error().message);
    return json_answer(*outcome);
  });
}

}  // namespace vantrell::http
