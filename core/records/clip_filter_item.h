#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// One category filter of the history list (one tab of the category bar):
// an element of `FilterItems` in `ClipFilterConfig.json`, and the
// `filterItem` of a page query. Every key may be missing on reading.
struct ClipFilterItemDto {
  std::string id;
  std::string display_name;  // empty for the built-in categories
  // "all", "text", "richtext", "image", "file", "url" for the built-in ones.
  std::string type = "all";
  // Bit set of item kinds: 1 all, 2 text, 64 rich text, 4 image, 8 file, 128 url.
  std::int32_t item_type = 0;
  std::int32_t star_type = 0;
  std::string icon;

  friend bool operator==(const ClipFilterItemDto&, const ClipFilterItemDto&) = default;
};

Result<ClipFilterItemDto> clip_filter_item_from_value(const json::Value& value);
json::Value clip_filter_item_to_value(const ClipFilterItemDto& item);

const json::RecordCodec<ClipFilterItemDto>& json_record_codec(std::type_identity<ClipFilterItemDto>);

}  // namespace vantrell
