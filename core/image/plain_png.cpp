#include "core/image/plain_png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vantrell {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The sRGB chromaticities in units of 1/100000: white point, red, green, blue.
constexpr std::array<std::uint32_t, 8> kSrgbChromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
constexpr std::uint32_t kSrgbGamma = 45455;

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

// What the walk has seen so far.
struct Seen {
  bool ihdr = false;
  std::uint8_t colour_type = 0;
  bool plte = false;
  std::size_t palette_entries = 0;
  bool trns = false;
  bool idat = false;
  bool idat_run_ended = false;
  bool chrm = false;
  bool gama = false;
  bool srgb = false;
  bool phys = false;
  bool time = false;
};

// Whether one chunk (not the first) keeps the picture plain.
bool chunk_allowed(std::string_view type, std::span<const std::uint8_t> data, Seen& seen) {
  const bool after_idat = seen.idat;
  if (type != "IDAT" && seen.idat) seen.idat_run_ended = true;
  if (type == "PLTE") {
    if (seen.plte || after_idat || seen.trns) return false;
    if (data.empty() || data.size() % 3 != 0 || data.size() > 768) return false;
    seen.plte = true;
    seen.palette_entries = data.size() / 3;
    return true;
  }
  if (type == "IDAT") {
    if (seen.idat_run_ended) return false;
    if (seen.colour_type == 3 && !seen.plte) return false;
    seen.idat = true;
    return true;
  }
  if (type == "cHRM") {
    if (seen.chrm || after_idat || seen.plte || data.size() != 32) return false;
    for (std::size_t i = 0; i < kSrgbChromaticities.size(); ++i) {
      if (big_endian_32(data, i * 4) != kSrgbChromaticities[i]) return false;
    }
    return seen.chrm = true;
  }
  if (type == "gAMA") {
    if (seen.gama || after_idat || seen.plte || data.size() != 4 || big_endian_32(data, 0) != kSrgbGamma) return false;
    return seen.gama = true;
  }
  if (type == "sRGB") {
    if (seen.srgb || after_idat || seen.plte || data.size() != 1 || data[0] >= 4) return false;
    return seen.srgb = true;
  }
  if (type == "pHYs") {
    if (seen.phys || after_idat || data.size() != 9 || data[8] > 1) return false;
    return seen.phys = true;
  }
  if (type == "tIME") {
    if (seen.time || data.size() != 7) return false;
    const bool valid =
        data[2] >= 1 && data[2] <= 12 && data[3] >= 1 && data[3] <= 31 && data[4] < 24 && data[5] < 60 && data[6] < 61;
    return valid && (seen.time = true);
  }
  if (type == "tEXt" || type == "zTXt" || type == "iTXt") return true;
  if (type == "tRNS") {
    if (seen.trns || after_idat) return false;
    switch (seen.colour_type) {
      case 3:
        if (!seen.plte || data.empty() || data.size() > seen.palette_entries) return false;
        break;
      case 2:
        if (data.size() != 6 || data[0] != 0 || data[2] != 0 || data[4] != 0) return false;
        break;
      case 0:
        if (data.size() != 2 || data[0] != 0) return false;
        break;
      default:
        return false;
    }
    return seen.trns = true;
  }
  return false;
}

}  // namespace

bool is_plain_png(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 16 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return false;
  Seen seen;
  std::size_t offset = 8;
  for (;;) {
    if (bytes.size() - offset < 12) return false;
    const std::uint64_t length = big_endian_32(bytes, offset);
    const std::uint64_t end = offset + 12 + length;
    if (end > bytes.size()) return false;
    const std::string_view type(reinterpret_cast<const char*>(bytes.data() + offset + 4), 4);
    const std::span<const std::uint8_t> data = bytes.subspan(offset + 8, static_cast<std::size_t>(length));

    if (!seen.ihdr) {
      if (type != "IHDR" || length != 13 || data[8] != 8) return false;
      const std::uint8_t colour_type = data[9];
      if (colour_type != 0 && colour_type != 2 && colour_type != 3 && colour_type != 4 && colour_type != 6) {
        return false;
      }
      seen.ihdr = true;
      seen.colour_type = colour_type;
    } else if (type == "IEND") {
      return length == 0 && seen.idat && end == bytes.size();
    } else if (!chunk_allowed(type, data, seen)) {
      return false;
    }
    // Every chunk but the last is followed by at least one more chunk header.
    if (bytes.size() - end < 8) return false;
    offset = static_cast<std::size_t>(end);
  }
}

}  // namespace vantrell
