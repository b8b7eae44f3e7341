#include "core/host/process_filter_store.h"

#include <algorithm>
#include <set>

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/host/host_events.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using process_filter_presets::Document;
using process_filter_presets::Preset;

constexpr std::string_view kDamaged = "进程筛选共享存储损坏；原数据未更改：";
constexpr std::string_view kBadVersion = "进程筛选共享存储版本或修订无效；原数据未更改。";
constexpr std::string_view kBadMigrations = "进程筛选迁移记录损坏；原数据未更改。";
constexpr std::string_view kBadPresetId = "进程筛选预设 ID 为空或重复；原数据未更改。";
constexpr std::string_view kBadMembers = "进程筛选预设成员为空或损坏；原数据未更改。";
constexpr std::string_view kStaleRevision = "进程筛选预设已在另一窗口更新，请重新加载后再保存。";
constexpr std::string_view kNoOrigin = "未确认旧 WebView 来源，未迁移进程筛选预设。";
constexpr std::string_view kBadLegacyPresets = "旧进程筛选预设损坏，未迁移或覆盖：";

std::unexpected<std::string> refuse(std::string_view text) { return std::unexpected(std::string(text)); }

// The first failing preset decides the message.
std::expected<void, std::string> validate_presets(const std::vector<Preset>& presets) {
  std::set<std::string_view> ids;
  for (const Preset& preset : presets) {
    if (text::is_blank(preset.id) || !ids.insert(preset.id).second) return refuse(kBadPresetId);
    if (preset.include_exe_names.empty() ||
        std::ranges::any_of(preset.include_exe_names, [](const std::string& name) { return text::is_blank(name); })) {
      return refuse(kBadMembers);
    }
  }
  return {};
}

bool migrations_valid(const Document& document) {
  std::set<std::string_view> preset_ids;
  for (const Preset& preset : document.presets) preset_ids.insert(preset.id);
  std::set<std::string_view> deleted;
  for (const std::string& id : document.deleted_ids) {
    if (text::is_blank(id) || preset_ids.contains(id) || !deleted.insert(id).second) return false;
  }
  std::set<std::string_view> origins;
  for (const auto& record : document.imports) {
    if (text::is_blank(record.origin) || !origins.insert(record.origin).second) return false;
  }
  return true;
}

// "8-4-4-4-12" lower-case hexadecimal digits.
// Runs `operation` under the store lock, then sends the change event for a
// success (after the lock is released).
template <class Operation>
PresetsResult with_presets_store(const Host& host, bool notify, Operation operation) {
  SharedHistoryStore store = store_handle(*host.shared);
  PresetsResult reply = [&] {
    auto locked = store.lock();
    return operation(*locked);
  }();
  if (reply && notify) notify_host_event(*host.shared, kProcessFilterPresetsChanged, *reply);
  return reply;
}

}  // namespace

std::expected<Document, std::string> load_presets_document(HistoryStore& store) {
  auto stored = kv_get(store, kProcessFilterPresetsKey);
  if (!stored) return std::unexpected(stored.error().to_string());
  if (!*stored) return Document{};
  auto document = process_filter_presets::read_document(**stored);
  if (!document) return std::unexpected(std::string(kDamaged) + document.error().message);
  if (document->version != 1 || document->revision.empty() || document->revision == "0") return refuse(kBadVersion);
  if (auto valid = validate_presets(document->presets); !valid) return std::unexpected(valid.error());
  if (!migrations_valid(*document)) return refuse(kBadMigrations);
  return std::move(*document);
}

json::Value build_presets_view(const Document& document) {
  json::Array presets;
  for (const Preset& preset : document.presets) {
    json::Array names;
    for (const std::string& name : preset.include_exe_names) names.emplace_back(name);
    json::Object object;
    object.push_back("id", preset.id);
    object.push_back("displayName", preset.display_name);
    object.push_back("includeExeNames", json::Value(std::move(names)));
    presets.emplace_back(std::move(object));
  }
  json::Array origins;
  for (const auto& record : document.imports) origins.emplace_back(record.origin);
  json::Object view;
  view.push_back("revision", document.revision);
  view.push_back("initialized", document.revision != "0");
  view.push_back("presets", json::Value(std::move(presets)));
  view.push_back("importedOrigins", json::Value(std::move(origins)));
  return json::Value(std::move(view));
}

PresetsResult store_process_filter_presets(HistoryStore& store, Document document) {
  document.revision = new_uuid_v4_hyphenated();
  const std::string text = process_filter_presets::write_document(document);
  auto written = execute_in_writer_scope(
      store, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
      {SqlParam(kProcessFilterPresetsKey), SqlParam(std::string_view(text))});
  if (!written) return std::unexpected(written.error().to_string());
  return build_presets_view(document);
}

PresetsResult get_process_filter_presets(const Host& host) {
  return with_presets_store(host, false, [](HistoryStore& store) -> PresetsResult {
    auto document = load_presets_document(store);
    if (!document) return std::unexpected(std::move(document.error()));
    return build_presets_view(*document);
  });
}

PresetsResult save_process_filter_presets(const Host& host, const json::Value& params) {
  return with_presets_store(host, true, [&](HistoryStore& store) -> PresetsResult {
    auto request = process_filter_presets::read_save_request(params);
    if (!request) return std::unexpected(request.error().message);
    if (auto valid = validate_presets(request->presets); !valid) return std::unexpected(valid.error());
    auto document = load_presets_document(store);
    if (!document) return std::unexpected(std::move(document.error()));
    if (request->expected_revision != document->revision) return refuse(kStaleRevision);
    if (document->revision != "0" && request->presets == document->presets) return build_presets_view(*document);

    std::set<std::string_view> new_ids;
    for (const Preset& preset : request->presets) new_ids.insert(preset.id);
    std::vector<std::string> deleted = document->deleted_ids;
    for (const Preset& preset : document->presets) {
      if (!new_ids.contains(preset.id) && std::ranges::find(deleted, preset.id) == deleted.end()) {
        deleted.push_back(preset.id);
      }
    }
    std::erase_if(deleted, [&](const std::string& id) { return new_ids.contains(id); });
    document->deleted_ids = std::move(deleted);
    document->presets = std::move(request->presets);
    return store_process_filter_presets(store, std::move(*document));
  });
}

PresetsResult import_process_filter_presets(const Host& host, const json::Value& params) {
  return with_presets_store(host, true, [&](HistoryStore& store) -> PresetsResult {
    auto request = process_filter_presets::read_import_request(params);
    if (!request) return std::unexpected(request.error().message);
    if (text::is_blank(request->origin)) return refuse(kNoOrigin);
    auto document = load_presets_document(store);
    if (!document) return std::unexpected(std::move(document.error()));
    if (request->expected_revision != document->revision) return refuse(kStaleRevision);
    if (std::ranges::any_of(document->imports, [&](const auto& record) { return record.origin == request->origin; })) {
      return build_presets_view(*document);
    }
    auto imported = process_filter_presets::read_presets_source_json(request->source_json);
    if (!imported) return std::unexpected(std::string(kBadLegacyPresets) + imported.error().message);
    if (auto valid = validate_presets(*imported); !valid) return std::unexpected(valid.error());

    std::set<std::string> known(document->deleted_ids.begin(), document->deleted_ids.end());
    for (const Preset& preset : document->presets) known.insert(preset.id);
    for (Preset& preset : *imported) {
      if (known.insert(preset.id).second) document->presets.push_back(std::move(preset));
    }
    document->imports.push_back({request->origin, request->source_json});
    return store_process_filter_presets(store, std::move(*document));
  });
}

void add_process_filter_preset_handlers(HostServices& services) {
  auto as_result = [](PresetsResult reply) -> Result<json::Value> {
    if (!reply) return fail(Error::other(std::move(reply.error())));
    return std::move(*reply);
  };
  services.request_handlers.try_emplace(std::string(kGetPresetsMethod), [as_result](const Host& host, const json::Value&) {
    return as_result(get_process_filter_presets(host));
  });
  services.request_handlers.try_emplace(std::string(kSavePresetsMethod),
                                        [as_result](const Host& host, const json::Value& params) {
                                          return as_result(save_process_filter_presets(host, params));
                                        });
  services.request_handlers.try_emplace(std::string(kImportPresetsMethod),
                                        [as_result](const Host& host, const json::Value& params) {
                                          return as_result(import_process_filter_presets(host, params));
                                        });
}

}  // namespace vantrell
