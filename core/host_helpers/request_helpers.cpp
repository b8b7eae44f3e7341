#include "core/host_helpers/request_helpers.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/json/json_writer.h"

namespace vantrell {

std::string action_step_data_text(const json::Value& params) {
  const json::Object* object = params.as_object();
  if (object == nullptr) return {};
  const json::Value* value = object->find("json");
  if (value == nullptr) value = object->find("stepData");
  if (value == nullptr || value->is_null()) return {};
  if (const std::string* text = value->as_string()) return *text;
  return json::json_to_vec(*value);
}

void prune_expired_collect_drafts(std::map<std::string, CollectDrafts::Entry, std::less<>>& drafts, SteadyTime now) {
  std::erase_if(drafts, [now](const auto& entry) { return entry.second.expires_at <= now; });
}

std::vector<std::string> ordered_root_folder_ids(const std::vector<FavorRecord>& records,
                                                 const std::vector<std::string>& saved_order) {
  std::vector<const FavorRecord*> roots;
  for (const FavorRecord& record : records) {
    if (record.is_folder && !record.parent_id) roots.push_back(&record);
  }
  const auto is_root = [&](std::string_view id) {
    return std::ranges::any_of(roots, [&](const FavorRecord* root) { return root->id == id; });
  };
  std::vector<std::string> ordered;
  const auto listed = [&](std::string_view id) { return std::ranges::find(ordered, id) != ordered.end(); };
  for (const std::string& id : saved_order) {
    if (is_root(id) && !listed(id)) ordered.push_back(id);
  }
  std::vector<const FavorRecord*> rest;
  for (const FavorRecord* root : roots) {
    if (!listed(root->id)) rest.push_back(root);
  }
  std::ranges::stable_sort(rest, [](const FavorRecord* a, const FavorRecord* b) {
    return text::ascii_lower(a->name) < text::ascii_lower(b->name);
  });
  for (const FavorRecord* root : rest) ordered.push_back(root->id);
  return ordered;
}

void flatten_folder_choices(std::string_view parent_id, int depth, const std::vector<std::string>& path,
                            const FolderGroups& groups, json::Array& out) {
  const auto group = groups.find(parent_id);
  if (group == groups.end()) return;
  for (const FavorRecord* folder : group->second) {
    std::vector<std::string> extended = path;
    extended.push_back(folder->name);
    json::Object choice;
    choice.push_back("id", json::Value(folder->id));
    choice.push_back("title", json::Value(folder->name));
    choice.push_back("depth", json::Value(static_cast<std::int64_t>(depth)));
    choice.push_back("pathLabel", path.empty() ? json::Value() : json::Value(text::join(extended, " / ")));
    out.push_back(json::Value(std::move(choice)));
    flatten_folder_choices(folder->id, depth + 1, extended, groups, out);
  }
}

}  // namespace vantrell
