#pragma once

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// The favourites the collect command prepared, held in memory until the
// favourites view commits them into a folder or discards them. Locks are
// taken in the order draft lock, host lock, store lock; the event of a commit
// is emitted after all three are released.
namespace vantrell {

inline constexpr std::string_view kDraftNotFoundMessage = "Draft not found or expired.";

// {detail, folderChoices}; pushes the draft's expiry 30 minutes ahead.
Result<json::Value> collect_draft_get(const Host& host, const json::Value& params);
// Saves the draft into the chosen folder and forgets it: {ok: true}.
Result<json::Value> collect_draft_commit(const Host& host, const json::Value& params);
// Forgets the draft whether or not it is there: {ok: true}.
Result<json::Value> collect_draft_discard(const Host& host, const json::Value& params);

// "favor.collectDraft.get", ".commit" and ".discard".
void register_collect_draft_requests(HostRegistrations& registrations);

}  // namespace vantrell
