#include "core/requests/history_items.h"

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/capture/item_rich_edit_reader.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/host/request_params.h"
#include "core/host/runtime_modes.h"
#include "core/list_items/clip_item_dto.h"
#include "core/list_items/item_detail.h"
#include "core/model/clip_record_builders.h"
#include "core/model/path_file_name.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/records/clip_list_item.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"

namespace vantrell {

namespace {

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

// The text of `key`, else of its PascalCase alias.
const json::Value* param(const json::Value& params, std::string_view key, std::string_view alias) {
  if (!params.is_object()) return nullptr;
  if (const json::Value* value = params.find(key)) return value;
  return params.find(alias);
}

// Lines end at CR LF, a lone CR or a lone LF; empty lines are dropped and
// nothing is trimmed.
std::vector<std::string> split_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

Result<ClipRecord> load_record(const Host& host, std::string_view id) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  auto record = get_clip_record(*locked, id);
  if (!record) return fail(Error::other(describe_store_error(record.error())));
  return record;
}

json::Value file_entry(const Host& host, const std::string& path) {
  platform::FileSystem& fs = *host.shared->desktop->fs;
  std::optional<platform::FileInfo> info;
  if (auto accessible = resolve_accessible_path(host, path)) {
    if (auto read = fs.info(*accessible, true)) info = *read;
  }
  const bool regular = info && !info->is_directory();
  json::Object entry;
  entry.push_back("path", json::Value(path));
  entry.push_back("name", json::Value(path_file_name(path).value_or(path)));
  entry.push_back("exists", json::Value(info.has_value()));
  entry.push_back("sizeBytes", regular ? json::Value(info->size) : json::Value());
  entry.push_back("sizeText", json::Value(regular ? file_size_text(info->size) : std::string()));
  return json::Value(std::move(entry));
}

}  // namespace

ItemServices host_item_services(const Host& host) {
  ItemServices services;
  complete_item_services(services, *host.shared->desktop->fs);
  return services;
}

std::string file_size_text(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + "B";
  static constexpr std::string_view kUnits[] = {"KB", "MB", "GB", "TB"};
  double size = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (size >= 1024 && unit + 1 < std::size(kUnits)) {
    size /= 1024;
    ++unit;
  }
  std::string number = fmt::format("{:.2f}", size);
  while (number.ends_with('0')) number.pop_back();
  if (number.ends_with('.')) number.pop_back();
  number.append(kUnits[unit]);
  return number;
}

Result<std::vector<std::string>> persist_new_records(const Host& host, std::vector<ClipRecord> records) {
  if (records.empty()) return std::vector<std::string>();
  const UtcDateTime now = host.shared->clock.now_utc();
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].create_time = now;
    records[i].update_time = now;
    records[i].sub_index = static_cast<std::int32_t>(i);
    ids.push_back(records[i].id);
  }
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    if (auto stored = insert_clip_records(*locked, records); !stored) return fail(stored.error());
  }
  notify_clip_changed(*host.shared, records, {}, host_item_services(host));
  return ids;
}

Result<json::Value> add_text_items(const Host& host, const json::Value& params) {
  const json::Value* text = param(params, "text", "Text");
  std::vector<std::string> pieces;
  if (text && text->is_string() && !text->as_string()->empty()) {
    const json::Value* line_by_line = param(params, "lineByLine", "LineByLine");
    if (line_by_line && line_by_line->as_bool() && *line_by_line->as_bool()) {
      pieces = split_text_lines(*text->as_string());
    } else {
      pieces.push_back(*text->as_string());
    }
  }
  std::vector<std::string> ids;
  if (text && text->is_string() && !text->as_string()->empty()) {
    std::vector<ClipRecord> records;
    for (std::string& piece : pieces) records.push_back(derive_text_record(std::move(piece), "manual", host.shared->clock));
    VANTRELL_ASSIGN_OR_RETURN(ids, persist_new_records(host, std::move(records)));
    notify_history_changed(host);
    if (!ids.empty()) cancel_fifo_for_new_copy(host);
  }
  json::Array created;
  for (const std::string& id : ids) created.push_back(json::Value(id));
  json::Object reply;
  reply.push_back("ok", json::Value(!ids.empty()));
  reply.push_back("count", json::Value(ids.size()));
  reply.push_back("createdIds", json::Value(std::move(created)));
  return json::Value(std::move(reply));
}

Result<json::Value> items_by_ids(const Host& host, const json::Value& params) {
  if (params.is_null()) return fail(Error::other("Request body is required."));
  const std::vector<std::string> ids = param_item_ids(params);
  std::vector<ClipRecord> records;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    records = load_items_by_ids(*locked, ids);
  }
  const ItemServices services = host_item_services(host);
  json::Array items;
  for (const ClipRecord& record : records) {
    items.push_back(clip_list_item_to_value(to_clipboard_item_dto(record, std::nullopt, services)));
  }
  return json::Value(std::move(items));
}

Result<json::Value> item_detail(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  VANTRELL_ASSIGN_OR_RETURN(auto record, load_record(host, id));
  return clip_item_detail_to_value(to_clipboard_item_detail(record, host_item_services(host)));
}

Result<json::Value> toggle_item_pin(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  ClipRecord record;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    auto loaded = get_clip_record(*locked, id);
    if (!loaded) return fail(Error::other(describe_store_error(loaded.error())));
    record = std::move(*loaded);
    record.is_top = !record.is_top;
    record.update_time = host.shared->clock.now_utc();
    if (auto stored = update_clip_record(*locked, record); !stored) return fail(stored.error());
  }
  notify_clip_changed(*host.shared, std::span(&record, 1), {}, host_item_services(host));
  return ok_reply();
}

Result<json::Value> delete_item(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    if (auto removed = delete_clip_record_checked(*locked, id); !removed) {
      return fail(Error::other(describe_store_error(removed.error())));
    }
  }
  notify_clip_changed(*host.shared, {}, std::span(&id, 1), host_item_services(host));
  return ok_reply();
}

Result<json::Value> item_files(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  VANTRELL_ASSIGN_OR_RETURN(auto record, load_record(host, id));
  json::Array entries;
  if (record.kind != ClipKind::FileClipItem) return json::Value(std::move(entries));
  for (const std::string& stored : record.file_paths) {
    const std::string path(text::trim(stored));
    if (!path.empty()) entries.push_back(file_entry(host, path));
  }
  return json::Value(std::move(entries));
}

void register_history_item_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.items.addText"] = &add_text_items;
  handlers["favor.addText"] = &add_text_items;
  handlers["clip.items.getByIds"] = &items_by_ids;
  handlers["clip.items.detail.get"] = &item_detail;
  handlers["clip.items.pin.toggle"] = &toggle_item_pin;
  handlers["clip.items.delete"] = &delete_item;
  handlers["clip.items.files.list"] = &item_files;
}

}  // namespace vantrell
