#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records/clip_filter_item.h"

// The category tabs of the history window when none are configured (or the
// list is reset): all, text, rich text, image, file, web link.
namespace vantrell {

// The six built-in tabs, each with a fresh id.
std::vector<ClipFilterItemDto> default_clip_filter_items();

// A tab with a fresh id, empty icon and no star type.
ClipFilterItemDto new_clip_filter_item(std::string_view display_name, std::string_view type, std::int32_t item_type);

}  // namespace vantrell
