#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

// Icon specs ("fa:Light_FolderOpen", optionally ":" and a colour) resolved to
// the built-in table's outline, view box and fill colour. Any thread may look
// icons up: the lookup map is built once and only read afterwards.
namespace vantrell {

inline constexpr std::string_view kDefaultIconFill = "#A0A0A0";

struct IconSpec {
  std::string name;
  std::string fill;
};

// The icon name and colour an "fa:" icon text names, or none when it names
// no icon.
std::optional<IconSpec> parse_icon_spec(std::string_view spec);

// {"path", "width", "height", "fill", "icon", "style"} of the row the icon
// text names (ASCII letter case ignored), or JSON null.
json::Value lookup_vector_icon(std::string_view spec);

}  // namespace vantrell
