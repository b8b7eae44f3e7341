#include "core/list_items/change_payloads.h"

#include <utility>

#include "core/list_items/clip_item_dto.h"
#include "core/records/clip_list_item.h"

namespace vantrell {

namespace {

json::Value id_list(std::span<const std::string> ids) {
  json::Array array;
  array.reserve(ids.size());
  for (const std::string& id : ids) array.push_back(json::Value(id));
  return json::Value(std::move(array));
}

json::Object stamped(const Clock& clock, std::string_view op) {
  json::Object payload;
  payload.push_back("ts", json::Value(clock.now_unix_ms()));
  payload.push_back("op", json::Value(op));
  return payload;
}

}  // namespace

json::Value clip_changed_payload(std::span<const ClipRecord> records, std::span<const std::string> removed_ids,
                                 const Clock& clock, const ItemServices& services) {
  const std::size_t changed = records.size() + removed_ids.size();
  if (changed == 0 || changed > kMaxDeltaEntries) return json::Value(stamped(clock, "reload"));
  json::Object payload = stamped(clock, "delta");
  json::Array items;
  items.reserve(records.size());
  for (const ClipRecord& record : records) {
    items.push_back(clip_list_item_to_value(to_clipboard_item_dto(record, std::nullopt, services)));
  }
  payload.push_back("items", json::Value(std::move(items)));
  payload.push_back("ids", id_list(removed_ids));
  return json::Value(std::move(payload));
}

json::Value favorites_changed_payload(std::span<const std::string> upserted_ids,
                                      std::span<const std::string> removed_ids, const Clock& clock) {
  if (upserted_ids.size() + removed_ids.size() > kMaxDeltaEntries) return json::Value(stamped(clock, "reload"));
  json::Object payload = stamped(clock, "delta");
  payload.push_back("upsertIds", id_list(upserted_ids));
  payload.push_back("ids", id_list(removed_ids));
  return json::Value(std::move(payload));
}

json::Value clip_changed_ts_payload(const Clock& clock) {
  json::Object payload;
  payload.push_back("ts", json::Value(clock.now_unix_ms()));
  return json::Value(std::move(payload));
}

}  // namespace vantrell
