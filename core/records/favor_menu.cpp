#include "core/records/favor_menu.h"

namespace vantrell {

namespace {
// The rules file is parsed into a document first, as maps: a key written
// twice in one object reaches the reader once, with its last value.
constexpr json::RecordOptions kReadFromParsedDocument{.last_repeated_key_wins = true};
}  // namespace

const json::RecordCodec<FavorMenuConfigItem>& json_record_codec(std::type_identity<FavorMenuConfigItem>) {
  using I = FavorMenuConfigItem;
  using json::defaulted_field;
  static const json::RecordCodec<I> codec("FavorMenuConfigItem", {
      defaulted_field("ProcNames", &I::proc_names),
      defaulted_field("ClassNamePattern", &I::class_name_pattern),
      defaulted_field("TitlePattern", &I::title_pattern),
      defaulted_field("UrlPattern", &I::url_pattern),
      defaulted_field("MatchExpression", &I::match_expression),
      defaulted_field("FavoriteId", &I::favorite_id),
      defaulted_field("FavoriteId1", &I::favorite_id1),
      defaulted_field("AlwaysExpand", &I::always_expand),
      defaulted_field("IsEnable", &I::is_enable),
  }, kReadFromParsedDocument);
  return codec;
}

const json::RecordCodec<FavorMenuData>& json_record_codec(std::type_identity<FavorMenuData>) {
  using D = FavorMenuData;
  using json::defaulted_field;
  static const json::RecordCodec<D> codec("FavorMenuData", {
      defaulted_field("DefaultFavorite", &D::default_favorite),
      defaulted_field("DefaultFavorite1", &D::default_favorite1),
      defaulted_field("ConfigItems", &D::config_items),
  }, kReadFromParsedDocument);
  return codec;
}

Result<std::vector<FavorMenuConfigItem>> read_favor_menu_items(const json::Value& value) {
  return json::from_value<std::vector<FavorMenuConfigItem>>(value);
}

Result<FavorMenuData> favor_menu_data_from_value(const json::Value& value) {
  return json::from_value<FavorMenuData>(value);
}

json::Value favor_menu_data_to_value(const FavorMenuData& data) { return json::to_value(data); }

}  // namespace vantrell
