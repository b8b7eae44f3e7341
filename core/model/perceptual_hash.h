#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/image/rgba_image.h"

namespace vantrell {

// Average hash of an encoded picture (PNG, JPEG, GIF, WebP, TIFF or BMP,
// recognised by content): 64 characters "0"/"1", one per pixel of the picture
// shrunk to 8 x 8, "1" where the pixel's luma is above the mean. Nothing for
// bytes that do not decode and for empty pictures.
std::optional<std::string> image_perceptual_hash(std::span<const std::uint8_t> bytes);

// The same hash of an already decoded picture.
std::optional<std::string> perceptual_hash_of_pixels(const image::RgbaImage& image);

// The 8 x 8 picture the hash is taken from: a separable triangle filter, rows
// first and unrounded, then columns rounded to 8 bits. An 8 x 8 picture is
// returned unchanged; an empty one gives an empty result.
image::RgbaImage resize_to_8x8_triangle(const image::RgbaImage& image);

}  // namespace vantrell
