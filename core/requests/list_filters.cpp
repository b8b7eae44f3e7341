#include "core/requests/list_filters.h"

#include <algorithm>
#include <unordered_map>

#include "core/base/text.h"
#include "core/clipboard_formats/process_name.h"
#include "core/records/clip_filter_item.h"
#include "core/store/history_queries.h"

namespace vantrell {

namespace {

json::Value filter_items_value(const std::vector<ClipFilterItemDto>& items) {
  json::Array array;
  for (const ClipFilterItemDto& item : items) array.push_back(clip_filter_item_to_value(item));
  return json::Value(std::move(array));
}

}  // namespace

std::vector<SourceProcess> list_source_processes(const Host& host) {
  std::vector<ClipRecord> records;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    auto loaded = load_history_records(*locked);
    if (!loaded) return {};
    records = std::move(*loaded);
  }
  std::vector<SourceProcess> rows;
  std::unordered_map<std::string, std::size_t> by_key;
  for (const ClipRecord& record : records) {
    std::string name = normalize_process_exe_name(record.source_process_name);
    if (name.empty()) continue;
    const UtcDateTime seen = std::max(record.create_time, record.update_time);
    auto [it, added] = by_key.try_emplace(text::ascii_lower(name), rows.size());
    if (added) {
      rows.push_back({std::move(name), seen, 1});
      continue;
    }
    SourceProcess& row = rows[it->second];
    ++row.item_count;
    if (seen > row.last_seen) row.last_seen = seen;
  }
  std::ranges::stable_sort(rows, [](const SourceProcess& a, const SourceProcess& b) { return a.last_seen > b.last_seen; });
  return rows;
}

json::Value source_process_to_value(const SourceProcess& process) {
  json::Object object;
  object.push_back("exeName", json::Value(process.exe_name));
  object.push_back("lastSeen", json::Value(format_rfc3339(process.last_seen)));
  object.push_back("itemCount", json::Value(process.item_count));
  return json::Value(std::move(object));
}

json::Value clip_filters_get(const Host& host) {
  return filter_items_value(lock_host_state(*host.shared)->config.filter_items);
}

json::Value clip_filter_view_get(const Host& host) {
  json::Object view;
  {
    auto state = lock_host_state(*host.shared);
    view.push_back("items", filter_items_value(state->config.filter_items));
    view.push_back("sortType", json::Value(state->config.clip.auto_sort_after_paste.value_or(false) ? 1 : 0));
  }
  view.push_back("usageFilter", json::Value(0));
  view.push_back("createTimeFilter", json::Value(0));
  view.push_back("createTimeFilterStart", json::Value(""));
  view.push_back("createTimeFilterEnd", json::Value(""));
  view.push_back("createTimeFilterDate", json::Value(""));
  return json::Value(std::move(view));
}

void register_list_filter_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.filters.get"] = [](const Host& host, const json::Value&) -> Result<json::Value> {
    return clip_filters_get(host);
  };
  handlers["clip.filterView.get"] = [](const Host& host, const json::Value&) -> Result<json::Value> {
    return clip_filter_view_get(host);
  };
  handlers["clip.sourceProcesses.list"] = [](const Host& host, const json::Value&) -> Result<json::Value> {
    json::Array rows;
    for (const SourceProcess& process : list_source_processes(host)) rows.push_back(source_process_to_value(process));
    return json::Value(std::move(rows));
  };
}

}  // namespace vantrell
