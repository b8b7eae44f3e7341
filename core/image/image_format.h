#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/image/rgba_image.h"

namespace vantrell::image {

// Recognises an encoded picture by its leading bytes (signature), never by a
// file name. Nothing is returned for bytes that match no supported format.
std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes);

// Lower-case short name used in messages ("png", "jpeg", ...).
std::string_view image_format_name(ImageFormat format);

}  // namespace vantrell::image
