#include "ui/framework/encoded_image.h"

#include <string_view>

namespace vantrell::ui {

std::uint64_t next_image_id() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

SharedEncodedImage make_encoded_image(EncodedFormat format, std::vector<std::uint8_t> bytes) {
  auto image = std::make_shared<EncodedImage>();
  image->format = format;
  image->bytes = std::move(bytes);
  return image;
}

std::optional<EncodedFormat> sniff_encoded_format(std::span<const std::uint8_t> bytes) {
  auto starts = [&](std::string_view prefix, std::size_t at = 0) {
    if (bytes.size() < at + prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (bytes[at + i] != static_cast<std::uint8_t>(prefix[i])) return false;
    }
    return true;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return EncodedFormat::Png;
  if (starts("\xff\xd8\xff")) return EncodedFormat::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return EncodedFormat::Gif;
  if (starts("RIFF") && starts("WEBP", 8)) return EncodedFormat::WebP;
  if (starts("BM")) return EncodedFormat::Bmp;
  if (starts("II*") || starts(std::string_view("MM\0*", 4))) return EncodedFormat::Tiff;
  std::size_t at = starts("\xef\xbb\xbf") ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  if (starts("<svg", at) || starts("<?xml", at)) return EncodedFormat::Svg;
  return std::nullopt;
}

}  // namespace vantrell::ui
