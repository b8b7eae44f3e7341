#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_services.h"
#include "core/json/json_value.h"
#include "core/records/favor_record.h"

// Short-lived things the host hands out ids for: list sessions of the web
// views and the favourites the "collect" verb prepares.
namespace vantrell {

inline constexpr std::string_view kCreateWebSessionMethod = "clip.webSession.create";
// How long a collect draft stays available.
inline constexpr Nanos kCollectDraftLifetime = std::chrono::seconds(1'800);

// A fresh list session, recorded as open: {"sessionId", "webSessionId"}.
json::Value create_web_session(const Host& host);

// Keeps the draft for 30 minutes under a fresh id, which it returns.
std::string store_collect_draft(const Host& host, FavorRecord draft);
// The draft while it has not expired; an expired one is dropped.
std::optional<FavorRecord> find_collect_draft(const Host& host, std::string_view id);

// Adds the handlers of these requests unless some are registered already.
void add_host_session_handlers(HostServices& services);

}  // namespace vantrell
