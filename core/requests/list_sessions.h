#pragma once

#include <set>
#include <string>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// List sessions: ids a client takes before paging through the history and
// gives back when it is done. The host only keeps the set of live ids.
namespace vantrell {

// A part of the host state, touched only under the host lock.
struct WebSessionIds {
  std::set<std::string> ids;
};

// Adds a new id and answers it under "sessionId" and "webSessionId".
Result<json::Value> create_web_session(const Host& host, const json::Value& params);
// Removes "sessionId" (exact text, not trimmed); {"ok": true}.
Result<json::Value> delete_web_session(const Host& host, const json::Value& params);

// The state part and "clip.webSession.create" / "clip.webSession.delete".
void register_list_sessions(HostRegistrations& registrations);

}  // namespace vantrell
