#pragma once

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// New history items derived from one item (its lines, its files), and the
// removal of items that repeat an earlier item's content.
namespace vantrell {

Result<json::Value> split_item_lines(const Host& host, const json::Value& params);
Result<json::Value> split_item_files(const Host& host, const json::Value& params);
// The first item of each content stays: in list order (a pinned copy before
// the others, else the newest), or in the order of the selected ids.
Result<json::Value> remove_duplicate_items(const Host& host, const json::Value& params);

// Adds "clip.items.splitLines", "clip.items.splitFiles" and
// "clip.items.distinct".
void register_split_item_requests(HostRegistrations& registrations);

}  // namespace vantrell
