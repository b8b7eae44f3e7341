#include "ui/content/image_byte_measure.h"

#include <string>

#include "ui/content/image_probe.h"

namespace vantrell::ui {
namespace {

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t le24(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | static_cast<std::uint32_t>(b[at + 2]) << 16;
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le24(b, at) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool has_tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  if (b.size() < at + tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}

// Skips GIF data sub-blocks from `at`; the position after the terminator.
std::optional<std::size_t> skip_sub_blocks(std::span<const std::uint8_t> b, std::size_t at) {
  while (true) {
    if (at >= b.size()) return std::nullopt;
    std::size_t length = b[at];
    ++at;
    if (length == 0) return at;
    at += length;
  }
}

std::optional<std::uint64_t> svg_attribute(std::string_view head, std::string_view name) {
  std::string needle = " " + std::string(name) + "=\"";
  std::size_t at = head.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t start = at + needle.size();
  std::size_t end = head.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = head.substr(start, end - start);
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (number > (UINT64_MAX - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

std::optional<std::uint64_t> area_bytes(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  if (width > (1ull << 62) / height) return std::nullopt;
  std::uint64_t area = width * height;
  if (area >= (1ull << 62) / 4) return std::nullopt;
  return area * 4;
}

}  // namespace

std::optional<AnimationMeasure> measure_gif(std::span<const std::uint8_t> b) {
  if (b.size() < 13 || !(has_tag(b, 0, "GIF87a") || has_tag(b, 0, "GIF89a"))) return std::nullopt;
  AnimationMeasure out;
  out.width = le16(b, 6);
  out.height = le16(b, 8);
  std::uint64_t screen = std::uint64_t{out.width} * out.height;
  if (screen == 0 || screen > kMaxGifScreenPixels) return std::nullopt;
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u * (1u << ((b[10] & 0x07) + 1));
  while (true) {
    if (at >= b.size()) return std::nullopt;
    std::uint8_t kind = b[at];
    if (kind == ';') break;
    if (kind == '!') {
      if (at + 2 > b.size()) return std::nullopt;
      auto next = skip_sub_blocks(b, at + 2);
      if (!next) return std::nullopt;
      at = *next;
      continue;
    }
    if (kind != ',') return std::nullopt;
    if (at + 10 > b.size()) return std::nullopt;
    std::uint64_t left = le16(b, at + 1), top = le16(b, at + 3), w = le16(b, at + 5), h = le16(b, at + 7);
    std::uint8_t flags = b[at + 9];
    if (w == 0 || h == 0 || left + w > out.width || top + h > out.height) return std::nullopt;
    if (w * h + screen > kMaxGifScreenPixels) return std::nullopt;
    at += 10;
    if (flags & 0x80) at += 3u * (1u << ((flags & 0x07) + 1));
    if (at >= b.size()) return std::nullopt;
    std::uint8_t code_size = b[at];
    if (code_size < 2 || code_size > 8) return std::nullopt;
    auto next = skip_sub_blocks(b, at + 1);
    if (!next) return std::nullopt;
    at = *next;
    if (++out.frames > kMaxAnimationFrames) return std::nullopt;
    out.bytes += screen * 4 + 512;
    if (out.bytes > kMaxAnimationFrameBytes) return std::nullopt;
  }
  if (out.bytes == 0) return std::nullopt;
  out.animated = out.frames > 1;
  return out;
}

std::optional<AnimationMeasure> measure_webp(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || !has_tag(b, 0, "RIFF") || !has_tag(b, 8, "WEBP")) return std::nullopt;
  std::uint64_t riff_end = std::uint64_t{le32(b, 4)} + 8;
  if (riff_end < 12) return std::nullopt;
  std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(riff_end, b.size()));
  AnimationMeasure out;
  bool vp8x = false, anim = false, flag = false;
  std::uint64_t canvas = 0;
  std::size_t at = 12;
  while (at + 8 <= end) {
    std::uint64_t size = le32(b, at + 4);
    std::size_t payload = at + 8;
    if (payload + size > end) return std::nullopt;
    if (has_tag(b, at, "VP8X")) {
      if (vp8x || size != 10) return std::nullopt;
      vp8x = true;
      flag = (b[payload] & 0x02) != 0;
      out.width = le24(b, payload + 4) + 1;
      out.height = le24(b, payload + 7) + 1;
      canvas = std::uint64_t{out.width} * out.height;
    } else if (has_tag(b, at, "ANIM")) {
      if (anim || size != 6) return std::nullopt;
      anim = true;
    } else if (has_tag(b, at, "ANMF")) {
      if (size < 16 || !vp8x || !anim || !flag) return std::nullopt;
      std::uint64_t x = std::uint64_t{le24(b, payload)} * 2, y = std::uint64_t{le24(b, payload + 3)} * 2;
      std::uint64_t w = std::uint64_t{le24(b, payload + 6)} + 1, h = std::uint64_t{le24(b, payload + 9)} + 1;
      if (x + w > out.width || y + h > out.height) return std::nullopt;
      if (++out.frames > kMaxAnimationFrames) return std::nullopt;
      out.bytes += canvas * 4 + 512;
      if (out.bytes > kMaxAnimationFrameBytes) return std::nullopt;
    }
    at = payload + static_cast<std::size_t>(size + (size & 1));
  }
  if (at < end) return std::nullopt;  // a few bytes too short for a chunk
  if (flag || anim || out.frames > 0) {
    if (!flag || !anim || out.frames == 0) return std::nullopt;
    out.animated = true;
    return out;
  }
  auto size = probe_pixel_size(b);
  if (!size || size->width == 0 || size->height == 0) return std::nullopt;
  out.width = size->width;
  out.height = size->height;
  out.frames = 1;
  out.bytes = std::uint64_t{size->width} * size->height * 4;
  return out;
}

std::optional<std::uint64_t> svg_declared_pixel_bytes(std::string_view text) {
  std::string_view head = text.substr(0, text.find('>'));
  auto width = svg_attribute(head, "width");
  auto height = svg_attribute(head, "height");
  if (!width || !height) return std::nullopt;
  return area_bytes(*width, *height);
}

std::optional<std::uint64_t> decoded_image_bytes(const EncodedImage& image) {
  std::span<const std::uint8_t> bytes = image.bytes;
  switch (image.format) {
    case EncodedFormat::Gif: {
      auto measure = measure_gif(bytes);
      if (!measure) return std::nullopt;
      return measure->bytes;
    }
    case EncodedFormat::WebP: {
      auto measure = measure_webp(bytes);
      if (!measure) return std::nullopt;
      return measure->bytes;
    }
    case EncodedFormat::Svg:
      return svg_declared_pixel_bytes(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    default: {
      auto size = probe_pixel_size(bytes);
      if (!size) return std::nullopt;
      return area_bytes(size->width, size->height);
    }
  }
}

}  // namespace vantrell::ui
