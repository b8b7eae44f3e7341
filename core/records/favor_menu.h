#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// One rule of the favourites menu (`user_favorMenu.json`): window criteria
// and the favourite that belongs to them. Only ever read; every key may be
// missing.
struct FavorMenuConfigItem {
  std::string proc_names;
  std::string class_name_pattern;
  std::string title_pattern;
  std::string url_pattern;
  std::string match_expression = "$=";  // expression syntax of the automation host
  std::int32_t favorite_id = 0;
  std::string favorite_id1;  // the same favourite as a text id
  bool always_expand = false;
  bool is_enable = true;

  friend bool operator==(const FavorMenuConfigItem&, const FavorMenuConfigItem&) = default;
};

// The whole rules document. A new value is the default document.
struct FavorMenuData {
  std::int32_t default_favorite = 0;
  std::string default_favorite1;
  std::vector<FavorMenuConfigItem> config_items;

  friend bool operator==(const FavorMenuData&, const FavorMenuData&) = default;
};

// Reads the value of `ConfigItems`: an array of rules, each an object or a
// positional array of at most nine values. The whole list or an error.
Result<std::vector<FavorMenuConfigItem>> read_favor_menu_items(const json::Value& value);
Result<FavorMenuData> favor_menu_data_from_value(const json::Value& value);
json::Value favor_menu_data_to_value(const FavorMenuData& data);

const json::RecordCodec<FavorMenuConfigItem>& json_record_codec(std::type_identity<FavorMenuConfigItem>);
const json::RecordCodec<FavorMenuData>& json_record_codec(std::type_identity<FavorMenuData>);

}  // namespace vantrell
