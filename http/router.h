#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "http/api_state.h"
#include "http/api_types.h"
#include "http/host_event_channel.h"

// The route table of the local HTTP API and the shape of a handler. A
// handler answers at once, hands a body to the blocking pool, or opens an
// event stream; the server carries out the last two, so handlers never see
// the event loop.
namespace vantrell::http {

// Work for the blocking pool that builds the whole answer. It owns what it
// needs (its own ApiState copy included) and runs to its end even when the
// client has gone.
using BlockingBody = std::move_only_function<ApiResponse()>;
struct BlockingWork {
  BlockingBody body;
};

// A server-sent event stream: its answer head (status and headers, no body)
// and the subscription made when the request was handled, so that events
// sent from then on reach it.
struct EventStreamAnswer {
  ApiResponse head;
  HostEventSubscription subscription;
};

using HandlerOutcome = std::variant<ApiResponse, BlockingWork, EventStreamAnswer>;

// Hands the body to the blocking pool. Its answer becomes the handler's; a
// body that throws is answered 500 {"message": "task N panicked with message
// \"…\""}; a pool that cannot start a thread fails the handler with "OS can't
// spawn worker thread: …".
HandlerOutcome run_on_blocking_pool(BlockingBody body);

// Named path segments of the matched pattern, percent-decoded.
using PathParams = std::vector<std::pair<std::string, std::string>>;

// The request is the handler's to take apart (its body may be moved out).
using RouteHandler = std::function<HandlerOutcome(ApiRequest&, const PathParams&, const ApiState&)>;

// One method on one path pattern; `{name}` matches one segment.
struct Route {
  std::string method;
  std::string pattern;
  RouteHandler handler;
};

class ApiRouter {
 public:
  ApiRouter(ApiState state, std::vector<Route> routes);

  // Exact, case-sensitive matching; HEAD runs a GET route; a known path with
  // an unserved method gives 405 (the guard turns it into not-found); any
  // other path the not-found fallback. A handler that throws is answered by
  // handler_failure_response.
  HandlerOutcome handle(ApiRequest& request) const;

  const ApiState& state() const { return state_; }
  const std::vector<Route>& routes() const { return routes_; }

 private:
  ApiState state_;
  std::vector<Route> routes_;
};

// The routes of the local HTTP API in table order.
std::vector<Route> api_routes();

ApiRouter build_api_router(ApiState state);

}  // namespace vantrell::http
