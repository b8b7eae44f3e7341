#include "core/host/host_sessions.h"

#include "core/base/uuid.h"

namespace vantrell {

json::Value create_web_session(const Host& host) {
  std::string id = new_uuid_v4_hex();
  {
    auto state = lock_host_state(*host.shared);
    state->web_sessions.insert(id);
  }
  json::Object reply;
  reply.push_back("sessionId", id);
  reply.push_back("webSessionId", std::move(id));
  return json::Value(std::move(reply));
}

std::string store_collect_draft(const Host& host, FavorRecord draft) {
  std::string id = new_uuid_v4_hex();
  const SteadyTime expires_at = host.shared->clock.steady_now() + kCollectDraftLifetime;
  CollectDrafts& drafts = host.cells->collect_drafts;
  std::lock_guard lock(drafts.mutex);
  drafts.entries.insert_or_assign(id, CollectDrafts::Entry{std::move(draft), expires_at});
  return id;
}

std::optional<FavorRecord> find_collect_draft(const Host& host, std::string_view id) {
  const SteadyTime now = host.shared->clock.steady_now();
  CollectDrafts& drafts = host.cells->collect_drafts;
  std::lock_guard lock(drafts.mutex);
  auto it = drafts.entries.find(id);
  if (it == drafts.entries.end()) return std::nullopt;
  if (now > it->second.expires_at) {
    drafts.entries.erase(it);
    return std::nullopt;
  }
  return it->second.draft;
}

void add_host_session_handlers(HostServices& services) {
  services.request_handlers.try_emplace(std::string(kCreateWebSessionMethod), [](const Host& host, const json::Value&) {
    return Result<json::Value>(create_web_session(host));
  });
}

}  // namespace vantrell
