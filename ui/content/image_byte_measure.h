#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/framework/encoded_image.h"

// How much pixel memory a picture will take once decoded, estimated from
// its encoded bytes without decoding the pixels. Animated GIF and WebP files
// are walked block by block, and a file with too many frames or too many
// frame bytes is refused before anything is allocated.
namespace vantrell::ui {

inline constexpr std::uint32_t kMaxAnimationFrames = 2048;
inline constexpr std::uint64_t kMaxAnimationFrameBytes = 16'777'216;
inline constexpr std::uint64_t kMaxGifScreenPixels = 4'194'304;

struct AnimationMeasure {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frames = 0;
  std::uint64_t bytes = 0;  // frame buffers
  bool animated = false;    // WebP: the animation flag with frames
};

// Nothing for a malformed file or one over the limits.
std::optional<AnimationMeasure> measure_gif(std::span<const std::uint8_t> bytes);
std::optional<AnimationMeasure> measure_webp(std::span<const std::uint8_t> bytes);
// The root's width="N" and height="N" attributes (digits, optional "+").
std::optional<std::uint64_t> svg_declared_pixel_bytes(std::string_view text);

// Pixel bytes (width x height x 4, or the frame buffers of an animation).
std::optional<std::uint64_t> decoded_image_bytes(const EncodedImage& image);

}  // namespace vantrell::ui
