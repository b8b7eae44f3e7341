#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_types.h"

// Device contexts and bitmaps: enough drawing to capture windows (through
// `kWmPrint`) and the screen, and to read a bitmap's pixels as 32-bit
// device-independent rows.
namespace vantrell::platform {

using GdiHandle = std::uint64_t;

// Raster operations.
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;
inline constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kRopCaptureBlt = 0x40000000;  // include layered windows

// `kWmPrint` flags: only when visible (1), non-client area (2), client area
// (4), erase the background first (8), children too (0x10).
inline constexpr std::uint32_t kPrfCheckVisible = 0x01;
inline constexpr std::uint32_t kPrfNonClient = 0x02;
inline constexpr std::uint32_t kPrfClient = 0x04;
inline constexpr std::uint32_t kPrfEraseBkgnd = 0x08;
inline constexpr std::uint32_t kPrfChildren = 0x10;

// `print_window` flags: the client area only (1); the full content,
// including what the compositor draws for the window (2).
inline constexpr std::uint32_t kPwClientOnly = 0x1;
inline constexpr std::uint32_t kPwRenderFullContent = 0x2;

// Bitmap compression values of DIB headers.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiBitfields = 3;
// `get_dib_bits` colour usage: colours are RGB values.
inline constexpr std::uint32_t kDibRgbColors = 0;

// What the object query reports of a bitmap.
struct BitmapInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;  // a top-down bitmap may report a negative height
  std::int32_t width_bytes = 0;
  std::uint16_t planes = 1;
  std::uint16_t bits_per_pixel = 32;
};

// The 40-byte header of a device-independent bitmap.
struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows top-down
  std::uint16_t planes = 1;
  std::uint16_t bit_count = 32;
  std::uint32_t compression = kBiRgb;
  std::uint32_t size_image = 0;
  std::int32_t x_pels_per_meter = 0;
  std::int32_t y_pels_per_meter = 0;
  std::uint32_t clr_used = 0;
  std::uint32_t clr_important = 0;
};

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

// Font weights and qualities a font may ask for.
inline constexpr std::int32_t kFwSemibold = 600;
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kCleartypeQuality = 5;

struct FontSpec {
  std::string face;
  std::int32_t height = 0;  // pixels
  std::int32_t weight = 400;
  std::uint8_t charset = kDefaultCharset;
  std::uint8_t quality = 0;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// `draw_text` formats: centred horizontally (1), vertically (4), on one line (0x20).
inline constexpr std::uint32_t kDtCenter = 0x01;
inline constexpr std::uint32_t kDtVCenter = 0x04;
inline constexpr std::uint32_t kDtSingleLine = 0x20;

struct DibSection {
  GdiHandle bitmap = 0;
  std::uint8_t* pixels = nullptr;  // 4 bytes a pixel (blue, green, red, unused), valid until deleted
};

class Gdi {
 public:
  virtual ~Gdi() = default;

  // The device context of a window, or of the whole screen for window 0.
  virtual GdiHandle get_dc(Hwnd window) = 0;
  virtual bool release_dc(Hwnd window, GdiHandle dc) = 0;
  virtual GdiHandle create_compatible_dc(GdiHandle dc) = 0;
  virtual bool delete_dc(GdiHandle dc) = 0;
  // A 32-bit bitmap of the given size; 0 on failure.
  virtual GdiHandle create_compatible_bitmap(GdiHandle dc, std::int32_t width, std::int32_t height) = 0;
  // A bitmap whose pixels the caller can reach; height negative for top-down.
  virtual std::optional<DibSection> create_dib_section(GdiHandle dc, std::int32_t width, std::int32_t height) = 0;
  // Selects a bitmap into a memory device context; returns the previously
  // selected one, 0 on failure.
  virtual GdiHandle select_object(GdiHandle dc, GdiHandle object) = 0;
  virtual bool delete_object(GdiHandle object) = 0;
  virtual std::optional<BitmapInfo> bitmap_info(GdiHandle bitmap) = 0;
  // Fills a rectangle of the selected bitmap with black or white.
  virtual bool pat_blt(GdiHandle dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::uint32_t rop) = 0;
  // Copies pixels between device contexts (from the screen: what the
  // windows show there).
  virtual bool bit_blt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       GdiHandle src, std::int32_t src_x, std::int32_t src_y, std::uint32_t rop) = 0;
  // Copies `lines` rows from `start` of the bitmap as 32-bit pixels in the
  // order `header` asks for; returns the number of rows copied (0 on failure).
  virtual std::int32_t get_dib_bits(GdiHandle dc, GdiHandle bitmap, std::uint32_t start, std::uint32_t lines,
                                    std::uint8_t* bits, const BitmapInfoHeader& header, std::uint32_t usage) = 0;
  virtual bool gdi_flush() = 0;

  // Copies a rectangle into another of any size, pixel by pixel without
  // smoothing (COLORONCOLOR).
  virtual bool stretch_blt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           GdiHandle src, std::int32_t src_x, std::int32_t src_y, std::int32_t src_width,
                           std::int32_t src_height, std::uint32_t rop) = 0;
  // Fills a rectangle with a solid colour; frames one with a 1-pixel edge.
  virtual bool fill_rect(GdiHandle dc, Rect rect, ColorRef colour) = 0;
  virtual bool frame_rect(GdiHandle dc, Rect rect, ColorRef colour) = 0;
  // A font (released with `delete_object`); 0 on failure.
  virtual GdiHandle create_font(const FontSpec& spec) = 0;
  // Draws the text in the rectangle with a transparent background.
  virtual bool draw_text(GdiHandle dc, std::string_view text, Rect rect, GdiHandle font, ColorRef colour,
                         std::uint32_t format) = 0;

  // PrintWindow: the window draws itself into the bitmap selected into the
  // memory device context `dc`, its top-left corner at (0, 0). False when the
  // window does not exist, `dc` is no memory context, or the window does not
  // answer.
  virtual bool print_window(Hwnd window, GdiHandle dc, std::uint32_t flags) = 0;
};

}  // namespace vantrell::platform
