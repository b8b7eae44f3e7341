#include "core/host/filter_item_defaults.h"

#include <string>
#include <utility>

#include "core/base/uuid.h"

namespace vantrell {

std::vector<ClipFilterItemDto> default_clip_filter_items() {
  static constexpr std::pair<std::string_view, std::int32_t> kDefaults[] = {
      {"all", 1}, {"text", 2}, {"richtext", 64}, {"image", 4}, {"file", 8}, {"url", 128}};
  std::vector<ClipFilterItemDto> items;
  items.reserve(std::size(kDefaults));
  for (const auto& [type, bits] : kDefaults) items.push_back(new_clip_filter_item("", type, bits));
  return items;
}

ClipFilterItemDto new_clip_filter_item(std::string_view display_name, std::string_view type, std::int32_t item_type) {
  ClipFilterItemDto item;
  item.id = new_uuid_v4_hex();
  item.display_name = std::string(display_name);
  item.type = std::string(type);
  item.item_type = item_type;
  item.star_type = 0;
  item.icon.clear();
  return item;
}

}  // namespace vantrell
