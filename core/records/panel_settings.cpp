#include "core/records/panel_settings.h"

namespace vantrell {

const json::RecordCodec<PanelSettings>& json_record_codec(std::type_identity<PanelSettings>) {
  using P = PanelSettings;
  using namespace json;
  static const RecordCodec<P> codec("PanelSettings", {
      required_field("ShowWindowLocation1", &P::show_window_location1),
      defaulted_field("ShowWindowLocation2", &P::show_window_location2),
      required_field("FolderDefaultClickAction", &P::folder_default_click_action),
      required_field("FileDefaultClickAction", &P::file_default_click_action),
      required_field("PanelStyle", &P::panel_style),
      defaulted_field("DefaultPanelFavorId", &P::default_panel_favor_id),
      defaulted_field("WindowBackground", &P::window_background),
      defaulted_field("FontColor", &P::font_color),
      defaulted_field("DefaultIconColor", &P::default_icon_color),
      defaulted_field("ButtonBackground", &P::button_background),
      defaulted_field("DefaultClickAction", &P::default_click_action),
      defaulted_field("BigIconWidth", &P::big_icon_width),
      defaulted_field("BigIconHeight", &P::big_icon_height),
      defaulted_field("BigIconFontSize", &P::big_icon_font_size),
      defaulted_field("SmallIconFontSize", &P::small_icon_font_size),
      defaulted_field("SmallWidth", &P::small_width),
      defaulted_field("SmallMinHeight", &P::small_min_height),
      defaulted_field("OnlyIconSize", &P::only_icon_size),
  });
  return codec;
}

Result<PanelSettings> panel_settings_from_json(const json::Value& value) { return json::from_value<PanelSettings>(value); }

json::Value panel_settings_to_value(const PanelSettings& settings) { return json::to_value(settings); }

}  // namespace vantrell
