#include "core/paste/host/sequential_paste_requests.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/input/fifo.h"
#include "core/list_items/clip_item_dto.h"
#include "core/records/clip_list_item.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_dismissal.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "core/store/history_records.h"

namespace vantrell {

namespace {

// The entries of the ids that can be read, in the order of the ids.
std::vector<QueueEntry> load_fifo_entries(const Host& host, const std::vector<std::string>& ids) {
  const SharedHistoryStore store = store_handle(*host.shared);
  const auto locked = store.lock();
  std::vector<QueueEntry> entries;
  for (const std::string& id : ids) {
    auto record = get_clip_record(*locked, id);
    if (!record) continue;
    // Moves the signed order onto the unsigned scale, keeping its ordering.
    const auto order = static_cast<std::uint32_t>(record->sub_index) ^ 0x80000000u;
    entries.push_back({record->id, record->create_time, order, record->is_top});
  }
  return entries;
}

std::vector<std::string> preview_queue(const Host& host, const json::Value& params) {
  const std::vector<std::string> ids = param_item_ids(params);
  if (ids.size() >= 2) return fifo_queue_from_visible(load_fifo_entries(host, ids));

  std::optional<std::string> end_id;
  const json::Value* end = params.is_object() ? params.find("endId") : nullptr;
  if (end != nullptr && end->is_string() && !text::trim(*end->as_string()).empty()) {
    end_id = std::string(text::trim(*end->as_string()));
  } else if (ids.size() == 1) {
    end_id = ids.front();
  } else if (auto any = param_item_id(params)) {
    end_id = std::move(*any);
  }
  if (!end_id) return {};

  std::vector<std::string> source;
  if (const json::Value* visible = params.is_object() ? params.find("visibleIds") : nullptr) {
    if (const json::Array* list = visible->as_array()) {
      for (const json::Value& element : *list) {
        if (element.is_string() && !element.as_string()->empty()) source.push_back(*element.as_string());
      }
    }
  }
  if (source.empty()) source = ids.size() == 1 ? ids : std::vector<std::string>{*end_id};

  std::int32_t gap = 0;
  std::int32_t max_length = 1;
  {
    auto state = lock_host_state(*host.shared);
    gap = state->config.quick_paste.burst_gap_seconds;
    max_length = state->config.quick_paste.max_queue_length;
  }
  return fifo_queue_view(load_fifo_entries(host, source), *end_id, static_cast<std::uint64_t>(std::max(0, gap)),
                         static_cast<std::uint64_t>(std::max(1, max_length)), true);
}

}  // namespace

Result<json::Value> clip_fifo_preview(const Host& host, const json::Value& params) {
  const std::vector<std::string> queue = preview_queue(host, params);
  json::Array items;
  if (queue.empty()) return json::Value(std::move(items));
  ItemServices services;
  services.fs = host.shared->desktop->fs.get();
  const SharedHistoryStore store = store_handle(*host.shared);
  std::vector<ClipRecord> records;
  {
    const auto locked = store.lock();
    records = load_items_by_ids(*locked, queue);
  }
  for (const ClipRecord& record : records) {
    items.push_back(clip_list_item_to_value(to_clipboard_item_dto(record, std::nullopt, services)));
  }
  return json::Value(std::move(items));
}

Result<std::vector<std::string>> collect_fifo_ids(const json::Value& params) {
  if (params.is_null()) return fail(Error::other("Request body is required."));
  const json::Value* ids = params.is_object() ? params.find("ids") : nullptr;
  const json::Array* list = ids != nullptr ? ids->as_array() : nullptr;
  if (list == nullptr || list->empty()) return fail(Error::other("ids is empty."));
  std::vector<std::string> collected;
  for (const json::Value& element : *list) {
    if (!element.is_string()) continue;
    const std::string_view id = text::trim(*element.as_string());
    if (id.empty() || std::ranges::find(collected, id) != collected.end()) continue;
    collected.emplace_back(id);
  }
  if (collected.empty()) return fail(Error::other("Unable to arm FIFO paste."));
  return collected;
}

Result<json::Value> clip_fifo_arm(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(std::vector<std::string> collected, collect_fifo_ids(params));
  (void)arm_fifo_session(host, std::move(collected));
  (void)clip_window_hide(host, json::Value());
  return fifo_status(host);
}

Result<json::Value> clip_fifo_cancel(const Host& host, const json::Value& /*params*/) {
  fifo_session_toast(host, "api", false, 0);
  return fifo_status(host);
}

Result<json::Value> clip_fifo_status(const Host& host, const json::Value& /*params*/) { return fifo_status(host); }

}  // namespace vantrell
