#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "ui/framework/encoded_image.h"

// Encoded pictures turned into what the painter draws: one frame for a still
// picture, every frame with its delay for an animated GIF or WebP. An
// animation is refused whole when it has more than 2,048 frames or its frame
// buffers would pass 16 MiB; nothing is allocated for it first.
namespace vantrell::ui {

inline constexpr std::uint32_t kMaxImageFrames = 2048;
inline constexpr std::uint64_t kMaxImageFrameBytes = 16'777'216;

struct ImageFrames {
  std::vector<QImage> frames;  // premultiplied ARGB
  std::vector<std::chrono::milliseconds> delays;  // one per frame
  std::chrono::milliseconds duration{0};
  bool animated() const { return frames.size() > 1; }
};

// Nothing when the picture cannot be decoded or is over the limits.
std::optional<ImageFrames> decode_image_frames(const EncodedImage& image);

// The frame shown `elapsed` after the animation started (it loops).
std::size_t frame_at(const ImageFrames& frames, std::chrono::milliseconds elapsed);

}  // namespace vantrell::ui
