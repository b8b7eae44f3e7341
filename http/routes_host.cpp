// POST /api/rpc and POST /api/host/verb: the host's two command roads.
#include "core/base/text.h"
#include "http/body_readers.h"
#include "http/responses.h"
#include "http/routes.h"

namespace vantrell::http {

namespace {

// `line`, else `Line`; a present key that is not a text gives the empty line.
std::string verb_line(const std::optional<json::Value>& body) {
  if (!body || !body->is_object()) return {};
  for (std::string_view key : {"line", "Line"}) {
    if (const json::Value* value = body->find(key)) {
      const std::string* line = value->as_string();
      return line ? std::string(text::trim(*line)) : std::string();
    }
  }
  return {};
}

// The first present of context, Context, runContext, RunContext; null is none.
std::optional<json::Value> verb_run_context(const std::optional<json::Value>& body) {
  if (!body || !body->is_object()) return std::nullopt;
  for (std::string_view key : {"context", "Context", "runContext", "RunContext"}) {
    if (const json::Value* value = body->find(key)) {
      if (value->is_null()) return std::nullopt;
      return *value;
    }
  }
  return std::nullopt;
}

}  // namespace

HandlerOutcome rpc_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  if (auto text = read_body_text(request); !text) return std::move(text.error());
  return run_on_blocking_pool([state, body = std::move(request.body)] {
    const HostReply reply = state.host->dispatch_host_request(body);
    publish_host_events(state);
    return json_answer(host_reply_to_value(reply));
  });
}

HandlerOutcome host_verb_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  auto body = parse_json_body(request.body);
  if (!body) return error_answer(500, body.error().message);
  std::string line = verb_line(*body);
  if (line.empty()) return error_answer(400, "line is required");
  return run_on_blocking_pool([state, line = std::move(line), context = verb_run_context(*body)] {
    auto outcome = state.host->run_verb(line, context);
    publish_host_events(state);
    if (!outcome) return error_answer(400, outcome.error().message);
    json::Object ok;
    ok.push_back("ok", true);
    return json_answer(ok);
  });
}

}  // namespace vantrell::http
