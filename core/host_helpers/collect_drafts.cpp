#include "core/host_helpers/collect_drafts.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/host/host_events.h"
#include "core/host/host_sessions.h"
#include "core/host_helpers/request_helpers.h"
#include "core/list_items/favor_item_dto.h"
#include "core/requests/history_items.h"
#include "core/search/unicode_forms.h"
#include "core/settings/request_params.h"
#include "core/store/favorites_store.h"

namespace vantrell {

namespace {

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

const json::Value* member(const json::Value& params, std::string_view key) {
  const json::Object* object = params.as_object();
  return object != nullptr ? object->find(key) : nullptr;
}

Result<std::string> draft_id_param(const json::Value& params) {
  if (const json::Value* value = member(params, "draftId")) {
    if (const std::string* text = value->as_string(); text != nullptr && !text->empty()) return *text;
  }
  return param_item_id(params);
}

Error store_failure(const Error& error) { return Error::other(error.to_string()); }

std::string unicode_lower(std::string_view name) {
  return text::utf16_to_utf8(search::lower_full(text::utf8_to_utf16(name)));
}

// Folders by parent id, each group in store order then stably by
// lower-cased name (byte order).
FolderGroups group_folders(const std::vector<FavorRecord>& records) {
  FolderGroups groups;
  for (const FavorRecord& record : records) {
    if (record.is_folder) groups[record.parent_id.value_or("")].push_back(&record);
  }
  for (auto& [parent, folders] : groups) {
    std::vector<std::pair<std::string, const FavorRecord*>> keyed;
    for (const FavorRecord* folder : folders) keyed.emplace_back(unicode_lower(folder->name), folder);
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) folders[i] = keyed[i].second;
  }
  return groups;
}

std::int32_t insert_index_param(const json::Value& params) {
  const json::Value* value = member(params, "insertIndex");
  if (value == nullptr) value = member(params, "InsertIndex");
  if (value == nullptr) return 0;
  const auto number = value->as_i64();
  return number ? static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number))) : 0;
}

// The folder a commit saves into: found by id, else by id ignoring ASCII
// case among every favourite.
Result<std::string> find_parent_folder(const Host& host, std::string_view parent_id) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  if (auto found = get_favor_item(*locked, parent_id)) {
    if (!found->is_folder) return fail(Error::other("Invalid parent folder."));
    return found->id;
  }
  auto all = list_favor_items(*locked);
  if (!all) return fail(store_failure(all.error()));
  for (const FavorRecord& record : *all) {
    if (record.is_folder && text::equals_ascii_ci(record.id, parent_id)) return record.id;
  }
  return fail(Error::other("Invalid parent folder."));
}

}  // namespace

Result<json::Value> collect_draft_get(const Host& host, const json::Value& params) {
  auto id = draft_id_param(params);
  if (!id) return fail(std::move(id.error()));
  FavorRecord draft;
  {
    CollectDrafts& drafts = host.cells->collect_drafts;
    std::lock_guard lock(drafts.mutex);
    const SteadyTime now = host.shared->clock.steady_now();
    prune_expired_collect_drafts(drafts.entries, now);
    const auto found = drafts.entries.find(*id);
    if (found == drafts.entries.end()) return fail(Error::other(std::string(kDraftNotFoundMessage)));
    found->second.expires_at = now + kCollectDraftLifetime;
    draft = found->second.draft;
  }
  std::vector<FavorRecord> favorites;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    auto listed = list_favor_items(*locked);
    if (!listed) return fail(store_failure(listed.error()));
    favorites = std::move(*listed);
  }
  json::Array choices;
  flatten_folder_choices("", 0, {}, group_folders(favorites), choices);
  json::Object reply;
  reply.push_back("detail", favor_item_dto_to_value(to_favor_item_dto(draft, 0, host_item_services(host))));
  reply.push_back("folderChoices", json::Value(std::move(choices)));
  return json::Value(std::move(reply));
}

Result<json::Value> collect_draft_commit(const Host& host, const json::Value& params) {
  auto id = draft_id_param(params);
  if (!id) return fail(std::move(id.error()));
  const json::Value* parent = member(params, "parentId");
  if (parent == nullptr) parent = member(params, "parent_id");
  const std::string* parent_text = parent != nullptr ? parent->as_string() : nullptr;
  if (parent_text == nullptr || text::is_blank(*parent_text)) return fail(Error::other("parentId is required."));
  const std::string parent_id(text::trim(*parent_text));
  const std::int32_t insert_index = insert_index_param(params);

  std::string saved_id;
  {
    // Held across the store work, so two commits cannot both save the draft.
    CollectDrafts& drafts = host.cells->collect_drafts;
    std::lock_guard lock(drafts.mutex);
    const SteadyTime now = host.shared->clock.steady_now();
    prune_expired_collect_drafts(drafts.entries, now);
    const auto found = drafts.entries.find(*id);
    if (found == drafts.entries.end()) return fail(Error::other(std::string(kDraftNotFoundMessage)));
    found->second.expires_at = now + kCollectDraftLifetime;
    FavorRecord record = found->second.draft;

    const json::Value* title = member(params, "title");
    record.name = title != nullptr && title->as_string() != nullptr ? std::string(text::trim(*title->as_string())) : "";
    if (const json::Value* icon = member(params, "icon"); icon != nullptr && !icon->is_null()) {
      record.icon = icon->as_string() != nullptr ? *icon->as_string() : std::string();
    }
    if (record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
        record.kind == ClipKind::QQRichTextItem) {
      const json::Value* content = member(params, "content");
      record.body_text = content != nullptr && content->as_string() != nullptr ? *content->as_string() : std::string();
    }
    auto folder = find_parent_folder(host, parent_id);
    if (!folder) return fail(std::move(folder.error()));
    record.parent_id = *folder;
    {
      const SharedHistoryStore store = store_handle(*host.shared);
      auto locked = store.lock();
      if (auto added = add_favor_items(*locked, std::span<const FavorRecord>(&record, 1), insert_index); !added) {
        return fail(store_failure(added.error()));
      }
    }
    saved_id = record.id;
    drafts.entries.erase(*id);
  }
  const std::vector<std::string> upserted{saved_id};
  notify_favorites_changed(*host.shared, upserted, {});
  return ok_reply();
}

Result<json::Value> collect_draft_discard(const Host& host, const json::Value& params) {
  auto id = draft_id_param(params);
  if (!id) return fail(std::move(id.error()));
  CollectDrafts& drafts = host.cells->collect_drafts;
  std::lock_guard lock(drafts.mutex);
  if (const auto found = drafts.entries.find(*id); found != drafts.entries.end()) drafts.entries.erase(found);
  return ok_reply();
}

void register_collect_draft_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers.emplace("favor.collectDraft.get", collect_draft_get);
  handlers.emplace("favor.collectDraft.commit", collect_draft_commit);
  handlers.emplace("favor.collectDraft.discard", collect_draft_discard);
}

}  // namespace vantrell
