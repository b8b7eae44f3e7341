#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/records/favor_record.h"

// Helpers that several host requests share: the step data of an automation
// action request, the clean-up of expired collect drafts, and the ordered and
// flattened favourite folder lists.
namespace vantrell {

// The step text of a request: `json`, else `stepData`; a text as it stands,
// null as "", any other value as compact JSON; "" when neither is there or
// the parameters are not an object.
std::string action_step_data_text(const json::Value& params);

// Removes every draft whose expiry is not later than `now`. The caller holds
// the drafts' lock.
void prune_expired_collect_drafts(std::map<std::string, CollectDrafts::Entry, std::less<>>& drafts, SteadyTime now);

// The ids of the top-level folders: those of the saved order first (each
// once), then the rest by lower-cased name.
std::vector<std::string> ordered_root_folder_ids(const std::vector<FavorRecord>& records,
                                                 const std::vector<std::string>& saved_order);

// Folders grouped by parent id (top level under ""), each group in its
// display order.
using FolderGroups = std::map<std::string, std::vector<const FavorRecord*>, std::less<>>;

// Appends {id, title, depth, pathLabel} for each folder of the group, each
// followed by its own sub-folders, depth first.
void flatten_folder_choices(std::string_view parent_id, int depth, const std::vector<std::string>& path,
                            const FolderGroups& groups, json::Array& out);

}  // namespace vantrell
