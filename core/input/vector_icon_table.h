#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The built-in table of single-path vector icons, generated at build time
// from the icon font that scripts/setup installs (tools/vector_icons).
namespace vantrell {

struct VectorIcon {
  std::string_view icon;   // "Light_FolderOpen": style, "_", name in upper camel case
  std::string_view style;  // "Light", "Regular", "Solid" or "Brands"
  std::string_view path;   // SVG path data in the view box
  std::int32_t width = 0;
  std::int32_t height = 0;  // 512 for every row
};

// Every row; no two names are equal ignoring ASCII letter case.
std::span<const VectorIcon> vector_icon_table();

}  // namespace vantrell
