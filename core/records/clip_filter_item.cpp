#include "core/records/clip_filter_item.h"

namespace vantrell {

const json::RecordCodec<ClipFilterItemDto>& json_record_codec(std::type_identity<ClipFilterItemDto>) {
  using F = ClipFilterItemDto;
  using json::defaulted_field;
  static const json::RecordCodec<F> codec("ClipFilterItemDto", {
      defaulted_field("id", &F::id),
      defaulted_field("displayName", &F::display_name),
      defaulted_field("type", &F::type),
      defaulted_field("itemType", &F::item_type),
      defaulted_field("starType", &F::star_type),
      defaulted_field("icon", &F::icon),
  });
  return codec;
}

Result<ClipFilterItemDto> clip_filter_item_from_value(const json::Value& value) {
  return json::from_value<ClipFilterItemDto>(value);
}

json::Value clip_filter_item_to_value(const ClipFilterItemDto& item) { return json::to_value(item); }

}  // namespace vantrell
