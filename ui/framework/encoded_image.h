#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A picture as it was stored: its format, its encoded bytes and an id that
// every cache and window uses to name its decoded pixels. Ids come from one
// process-wide counter shared with the display rasters, so two pictures never
// share an id by accident.
namespace vantrell::ui {

enum class EncodedFormat : std::uint8_t { Png, Jpeg, WebP, Gif, Svg, Bmp, Tiff };

// A fresh id (never 0).
std::uint64_t next_image_id();

struct EncodedImage {
  EncodedFormat format = EncodedFormat::Png;
  std::vector<std::uint8_t> bytes;
  std::uint64_t id = next_image_id();
};

using SharedEncodedImage = std::shared_ptr<const EncodedImage>;

SharedEncodedImage make_encoded_image(EncodedFormat format, std::vector<std::uint8_t> bytes);

// The format recognised from the leading bytes; SVG when the text starts
// (after a byte-order mark and white space) with "<svg" or "<?xml".
std::optional<EncodedFormat> sniff_encoded_format(std::span<const std::uint8_t> bytes);

}  // namespace vantrell::ui
