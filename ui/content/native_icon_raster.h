#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "ui/framework/encoded_image.h"

// Icons as pictures: built-in vector icons become a small generated SVG in
// the tint colour, SVG icons are checked and rendered at 56 x 56 pixels
// (their embedded pictures normalised first), other pictures are decoded
// and scaled; everything within a 32 MiB bound.
namespace vantrell::ui {

inline constexpr std::uint32_t kIconRasterSide = 56;

// The SVG document of a vector icon entry ({width, height, path}) filled
// with `tint` ("#RRGGBB[AA]" or a CSS colour; opaque black otherwise).
std::optional<std::string> vector_icon_document(const json::Value& entry, std::string_view tint);

// Nothing when the picture is refused or cannot be drawn.
SharedEncodedImage rasterize_svg_icon(std::vector<std::uint8_t> bytes);

struct IconSources {
  // The built-in vector icon entry of a name ("fa:..."), looked up
  // case-insensitively.
  std::function<std::optional<json::Value>(std::string_view name)> lookup_vector_icon;
  // The icon bytes of a local icon request (a path or program).
  std::function<std::optional<std::vector<std::uint8_t>>(std::string_view source)> resolve_host_icon;
  // The bytes of a remote icon (fetched within the remote-icon limits).
  std::function<std::optional<std::vector<std::uint8_t>>(std::string_view address)> fetch_remote_icon;
};

SharedEncodedImage resolve_icon_image(const IconSources& sources, std::string_view spec, std::string_view tint);

}  // namespace vantrell::ui
