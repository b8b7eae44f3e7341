#include "core/requests/list_sessions.h"

#include "core/base/uuid.h"
#include "core/host/request_params.h"

namespace vantrell {
namespace {

WebSessionIds& session_part(HostState& state) {
  if (auto* part = state.parts.find<WebSessionIds>()) return *part;
  // A host built without the registration still answers consistently.
  return state.parts.put(std::make_shared<WebSessionIds>());
}

}  // namespace

Result<json::Value> create_web_session(const Host& host, const json::Value&) {
  std::string id = new_uuid_v4_hex();
  {
    auto state = lock_host_state(*host.shared);
    session_part(*state).ids.insert(id);
  }
  json::Object reply;
  reply.push_back("sessionId", json::Value(id));
  reply.push_back("webSessionId", json::Value(std::move(id)));
  return json::Value(std::move(reply));
}

Result<json::Value> delete_web_session(const Host& host, const json::Value& params) {
  auto id = require_string_param(params, "sessionId");
  if (!id) return fail(id.error());
  {
    auto state = lock_host_state(*host.shared);
    if (session_part(*state).ids.erase(*id) == 0) return fail(Error::other("Unknown session."));
  }
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

void register_list_sessions(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<WebSessionIds>());
  registrations.services.request_handlers["clip.webSession.create"] = &create_web_session;
  registrations.services.request_handlers["clip.webSession.delete"] = &delete_web_session;
}

}  // namespace vantrell
