#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/user_icon.h"

namespace vantrell {

// The favourites settings (FavorConfig.json, the earlier edition's PascalCase
// keys): the favourites view, the user's icons per kind of favourite, and the
// order of the top-level favourites. A new value holds the defaults.
struct FavorSettings {
  double font_size = 14.0;
  UserIcon user_icon;
  bool show_tooltip_for_node = true;
  bool return_to_home_page_while_open = false;
  bool once_fold_double_enter = false;
  bool donot_show_search_bar = false;
  std::uint8_t default_insert_pos = 0;  // 0 start, 1 end
  std::string default_favorite;
  std::vector<std::string> root_children;  // ids of the top-level favourites, in order

  friend bool operator==(const FavorSettings&, const FavorSettings&) = default;
};

Result<FavorSettings> favor_settings_from_value(const json::Value& value);
// FontSize, UserIcon (all eleven texts), ShowTooltipForNode,
// ReturnToHomePageWhileOpen, OnceFoldDoubleEnter, DonotShowSearchBar,
// DefaultInsertPos (a number), DefaultFavorite, RootChildren, in this order.
json::Value favor_settings_to_value(const FavorSettings& settings);

const json::RecordCodec<FavorSettings>& json_record_codec(std::type_identity<FavorSettings>);

}  // namespace vantrell
