#include "platform/sim/sim_dib.h"

#include <cstring>

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;
constexpr std::uint32_t kSrgb = 0x73524742;  // 'sRGB'
constexpr std::uint32_t kLcsGmImages = 4;     // rendering intent: pictures
constexpr std::int32_t kMaxSide = 8192;

void put32(std::vector<std::byte>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}
void put16(std::vector<std::byte>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::byte>(v & 0xFF);
  b[at + 1] = static_cast<std::byte>(v >> 8);
}
std::uint32_t get32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t get16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(b[at]) | static_cast<std::uint16_t>(b[at + 1]) << 8);
}

// Appends the pixel rows bottom-up.
void append_rows_bottom_up(std::vector<std::byte>& out, const Pixels& p) {
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  for (std::int32_t r = p.height - 1; r >= 0; --r) {
    const auto* src = reinterpret_cast<const std::byte*>(p.bgra.data() + row * static_cast<std::size_t>(r));
    out.insert(out.end(), src, src + row);
  }
}

}  // namespace

std::vector<std::byte> dibv5_from_pixels(const Pixels& p) {
  const std::uint32_t image = static_cast<std::uint32_t>(p.width) * static_cast<std::uint32_t>(p.height) * 4;
  std::vector<std::byte> out(124 + 12);
  put32(out, 0, 124);
  put32(out, 4, static_cast<std::uint32_t>(p.width));
  put32(out, 8, static_cast<std::uint32_t>(p.height));
  put16(out, 12, 1);
  put16(out, 14, 32);
  put32(out, 16, kBiBitfields);
  put32(out, 20, image);
  put32(out, 40, kRedMask);
  put32(out, 44, kGreenMask);
  put32(out, 48, kBlueMask);
  put32(out, 52, 0);  // no alpha mask
  put32(out, 56, kSrgb);
  put32(out, 108, kLcsGmImages);
  put32(out, 124, kRedMask);
  put32(out, 128, kGreenMask);
  put32(out, 132, kBlueMask);
  append_rows_bottom_up(out, p);
  return out;
}

std::vector<std::byte> dib_from_pixels(const Pixels& p) {
  const std::uint32_t image = static_cast<std::uint32_t>(p.width) * static_cast<std::uint32_t>(p.height) * 4;
  std::vector<std::byte> out(40);
  put32(out, 0, 40);
  put32(out, 4, static_cast<std::uint32_t>(p.width));
  put32(out, 8, static_cast<std::uint32_t>(p.height));
  put16(out, 12, 1);
  put16(out, 14, 32);
  put32(out, 16, kBiRgb);
  put32(out, 20, image);
  append_rows_bottom_up(out, p);
  return out;
}

std::optional<std::vector<std::byte>> dibv5_from_dib(std::span<const std::byte> dib) {
  if (dib.size() < 40 || get32(dib, 0) != 40) return std::nullopt;
  const std::uint32_t compression = get32(dib, 16);
  std::size_t data_at = 40;
  std::vector<std::byte> out(124);
  std::memcpy(out.data(), dib.data(), 40);
  put32(out, 0, 124);
  if (compression == kBiBitfields) {
    if (dib.size() < 52) return std::nullopt;
    put32(out, 40, get32(dib, 40));
    put32(out, 44, get32(dib, 44));
    put32(out, 48, get32(dib, 48));
    data_at = 52;
  }
  put32(out, 56, kSrgb);
  put32(out, 108, kLcsGmImages);
  out.insert(out.end(), dib.begin() + static_cast<std::ptrdiff_t>(data_at), dib.end());
  return out;
}

std::optional<std::vector<std::byte>> dib_from_dibv5(std::span<const std::byte> v5) {
  if (v5.size() < 124 || get32(v5, 0) != 124) return std::nullopt;
  std::vector<std::byte> out(40);
  std::memcpy(out.data(), v5.data(), 40);
  put32(out, 0, 40);
  std::size_t data_at = 124;
  if (get32(v5, 16) == kBiBitfields) {
    out.resize(52);
    put32(out, 40, get32(v5, 40));
    put32(out, 44, get32(v5, 44));
    put32(out, 48, get32(v5, 48));
    // A block made from a bitmap repeats its masks after the header.
    if (v5.size() >= 136 && get32(v5, 124) == get32(v5, 40) && get32(v5, 128) == get32(v5, 44) &&
        get32(v5, 132) == get32(v5, 48)) {
      const std::uint64_t image = static_cast<std::uint64_t>(get32(v5, 20));
      if (image != 0 && v5.size() == image + 136) data_at = 136;
    }
  }
  out.insert(out.end(), v5.begin() + static_cast<std::ptrdiff_t>(data_at), v5.end());
  return out;
}

std::optional<Pixels> pixels_from_dib(std::span<const std::byte> block) {
  if (block.size() < 40) return std::nullopt;
  const std::uint32_t header = get32(block, 0);
  if (header != 40 && header != 124) return std::nullopt;
  if (block.size() < header) return std::nullopt;
  const auto width = static_cast<std::int32_t>(get32(block, 4));
  const auto height = static_cast<std::int32_t>(get32(block, 8));
  const std::uint16_t bits = get16(block, 14);
  const std::uint32_t compression = get32(block, 16);
  const std::uint32_t colours = get32(block, 32);
  if (width < 1 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return std::nullopt;
  if (bits != 24 && bits != 32) return std::nullopt;
  if (compression != kBiRgb && !(compression == kBiBitfields && bits == 32)) return std::nullopt;
  std::uint64_t start = header + 4ull * colours;
  if (header == 40 && compression == kBiBitfields) start += 12;
  if (header == 124 && compression == kBiBitfields && block.size() >= 136 && get32(block, 124) == get32(block, 40) &&
      block.size() == static_cast<std::uint64_t>(get32(block, 20)) + 136) {
    start += 12;
  }
  const std::int32_t rows = height < 0 ? -height : height;
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (start + stride * static_cast<std::uint64_t>(rows) > block.size()) return std::nullopt;
  Pixels p;
  p.width = width;
  p.height = rows;
  p.bgra.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4);
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t stored = height > 0 ? rows - 1 - r : r;
    const std::size_t src = static_cast<std::size_t>(start + stride * static_cast<std::uint64_t>(stored));
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t s = src + static_cast<std::size_t>(x) * (bits / 8);
      std::uint8_t* d = p.bgra.data() + (static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + x) * 4;
      d[0] = static_cast<std::uint8_t>(block[s]);
      d[1] = static_cast<std::uint8_t>(block[s + 1]);
      d[2] = static_cast<std::uint8_t>(block[s + 2]);
      d[3] = bits == 32 ? static_cast<std::uint8_t>(block[s + 3]) : 0;
    }
  }
  return p;
}

}  // namespace vantrell::platform::sim
