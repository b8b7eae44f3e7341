#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/date_time.h"
#include "core/json/json_record.h"
#include "core/json/json_value.h"

namespace vantrell {

// One favourite as the favourites tree, its search and the fetch by ids show
// it.
struct FavorItemDto {
  std::string id;
  std::string parent_id;  // empty for a root item
  std::string title;
  std::string summary;
  // The type name: "Favorites", "Text", "Html", "Image", "File", "Directory",
  // "QQRichText", "Link", "Cmd", "TovraskActionSteps", "TovraskAction".
  std::string kind;
  bool is_folder = false;
  std::int32_t children_count = 0;
  UtcDateTime create_time;
  UtcDateTime update_time;
  std::string source_process_name;
  std::int32_t file_count = 0;
  std::vector<std::string> file_paths;
  std::optional<std::int32_t> text_length;    // in UTF-16 code units
  std::optional<std::string> im_rich_origin;  // "qq", "wechat", "wework"
  std::vector<json::Value> im_rich_segments;  // {kind, text, path} objects

  friend bool operator==(const FavorItemDto&, const FavorItemDto&) = default;
};

// An object with the fifteen keys in field order; absent values are null.
json::Value favor_item_dto_to_value(const FavorItemDto& item);

const json::RecordCodec<FavorItemDto>& json_record_codec(std::type_identity<FavorItemDto>);

}  // namespace vantrell
