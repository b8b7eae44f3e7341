#include "core/config/favor_settings.h"

namespace vantrell {

namespace {

// DefaultInsertPos travels as a number and is read leniently: 1 for the
// number 1 and the text "end", 0 for anything else.
struct InsertPositionCodec {
  static Status read(json::Reader& r, std::uint8_t& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto value, r.read_value());
    out = read_default_insert_pos(value);
    return {};
  }
  static Status from_value(const json::Value& v, std::uint8_t& out) {
    out = read_default_insert_pos(v);
    return {};
  }
  static void write(json::Writer& w, std::uint8_t position) { w.value(default_insert_pos_to_value(position)); }
  static json::Value to_value(std::uint8_t position) { return default_insert_pos_to_value(position); }
};

}  // namespace

const json::RecordCodec<FavorSettings>& json_record_codec(std::type_identity<FavorSettings>) {
  using F = FavorSettings;
  using json::defaulted_field;
  static const json::RecordCodec<F> codec(
      "FavorSettings", {
                           defaulted_field("FontSize", &F::font_size),
                           defaulted_field("UserIcon", &F::user_icon),
                           defaulted_field("ShowTooltipForNode", &F::show_tooltip_for_node),
                           defaulted_field("ReturnToHomePageWhileOpen", &F::return_to_home_page_while_open),
                           defaulted_field("OnceFoldDoubleEnter", &F::once_fold_double_enter),
                           defaulted_field("DonotShowSearchBar", &F::donot_show_search_bar),
                           json::field_with_codec<InsertPositionCodec>("DefaultInsertPos", &F::default_insert_pos,
                                                                       json::Presence::Defaulted),
                           defaulted_field("DefaultFavorite", &F::default_favorite),
                           defaulted_field("RootChildren", &F::root_children),
                       });
  return codec;
}

Result<FavorSettings> favor_settings_from_value(const json::Value& value) {
  return json::from_value<FavorSettings>(value);
}

json::Value favor_settings_to_value(const FavorSettings& settings) { return json::to_value(settings); }

}  // namespace vantrell
