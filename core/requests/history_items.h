#pragma once

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/list_items/item_services.h"
#include "core/records/clip_record.h"

// Small requests on single history items: adding text as new items, reading
// items as list items or as the detail view, pinning, deleting, and the
// files of a file-list item. New records of every request here are stored
// through `persist_new_records`, so that a batch shares one creation time
// and keeps its order.
namespace vantrell {

// The services list items are made with: the program's own, with the file
// system of the host's desktop.
ItemServices host_item_services(const Host& host);

// Stores the batch in one transaction (all or none), announces it, and gives
// the ids in batch order. An empty batch stores nothing.
Result<std::vector<std::string>> persist_new_records(const Host& host, std::vector<ClipRecord> records);

Result<json::Value> add_text_items(const Host& host, const json::Value& params);
Result<json::Value> items_by_ids(const Host& host, const json::Value& params);
Result<json::Value> item_detail(const Host& host, const json::Value& params);
Result<json::Value> toggle_item_pin(const Host& host, const json::Value& params);
Result<json::Value> delete_item(const Host& host, const json::Value& params);
Result<json::Value> item_files(const Host& host, const json::Value& params);

// "512B", "1.5KB", "1KB", "10MB": two decimals at most, trailing zeros cut.
std::string file_size_text(std::uint64_t bytes);

// Adds "clip.items.addText" (also as "favor.addText"), "clip.items.getByIds",
// "clip.items.detail.get", "clip.items.pin.toggle", "clip.items.delete" and
// "clip.items.files.list".
void register_history_item_requests(HostRegistrations& registrations);

}  // namespace vantrell
