#pragma once

#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// The favourites panel window: the whole of `PanelConfig.json` (PascalCase
// keys). A new value is the default record; on reading `ShowWindowLocation1`,
// `FolderDefaultClickAction`, `FileDefaultClickAction` and `PanelStyle` are
// required, the others fall back to their defaults. Colours are "#AARRGGBB".
struct PanelSettings {
  // "NA", "CenterScreen", "MouseAround", "MouseRightBottom".
  std::string show_window_location1 = "MouseRightBottom";
  std::string show_window_location2 = "MouseRightBottom";
  std::string folder_default_click_action = "Open";  // "Open", "Copy", "Paste"
  std::string file_default_click_action = "Open";    // "Open", "Copy", "Paste"
  std::string panel_style = "PanelStyle2";           // "PanelStyle1" .. "PanelStyle4"
  std::string default_panel_favor_id;
  std::string window_background = "#FFFFFFFF";
  std::string font_color = "#FF000000";
  std::string default_icon_color = "#FF000000";
  std::string button_background = "#FFFFFFFF";
  std::string default_click_action = "OpenMenu";  // "OpenMenu", "EnterFavorite"
  double big_icon_width = 60;
  double big_icon_height = 60;
  double big_icon_font_size = 14;
  double small_icon_font_size = 15;
  double small_width = 100;
  double small_min_height = 20;
  double only_icon_size = 30;

  friend bool operator==(const PanelSettings&, const PanelSettings&) = default;
};

Result<PanelSettings> panel_settings_from_json(const json::Value& value);
// The sizes are written as floats ("60.0"); a size that is not finite is
// written as null, which the reader refuses.
json::Value panel_settings_to_value(const PanelSettings& settings);

const json::RecordCodec<PanelSettings>& json_record_codec(std::type_identity<PanelSettings>);

}  // namespace vantrell
