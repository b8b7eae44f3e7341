#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "ui/framework/virtual_list.h"

// Keeps a virtual list's measured rows and scroll anchor across a reload:
// given the row keys before and after, the list gets the few range
// replacements that turn the old rows into the new ones.
namespace vantrell::ui {

// The splices, in increasing position, that turn `old_keys` into `new_keys`
// (rows that keep their relative order are kept).
std::vector<ListSplice> list_splices(std::span<const std::string> old_keys, std::span<const std::string> new_keys);

// Applies them to `list` as if last first (in one pass). A list whose row count is not the
// number of old keys is reset to the new count instead.
void reconcile_list(ListState& list, std::span<const std::string> old_keys, std::span<const std::string> new_keys);

// The ids a "clipChanged" delta names under `rows_key` ("items" or
// "upsertIds") and "ids"; nothing for any other payload.
std::optional<std::set<std::string>> delta_change_ids(const json::Value& event, std::string_view rows_key);

}  // namespace vantrell::ui
