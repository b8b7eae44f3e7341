// GET /api/events: subscribes when the request is handled, so events sent
// from then on reach the stream even before its head is written.
#include "http/routes.h"

namespace vantrell::http {

HandlerOutcome events_route(ApiRequest&, const PathParams&, const ApiState& state) {
  ApiResponse head{200,
                   {{"Content-Type", "text/event-stream; charset=utf-8"}, {"Cache-Control", "no-cache"}},
                   {}};
  return EventStreamAnswer{std::move(head), state.events.subscribe()};
}

}  // namespace vantrell::http
