#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Colour values written as text inside clipboard items: "#rgb", "#rrggbb",
// "#rrggbbaa" and the rgb()/rgba()/hsl()/hsla() functions in their comma
// and space forms. Named colours are not recognised. Pure functions.
namespace vantrell::ui {

struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  // Red in bits 0-7 ... alpha in bits 24-31.
  std::uint32_t word() const { return r | (g << 8) | (b << 16) | (std::uint32_t{a} << 24); }
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A colour-shaped span of text; `color` is empty when its contents are not
// a valid colour.
struct ColorToken {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
  std::optional<Rgba8> color;
};

// The characters native content trims: the Unicode white space without
// U+0085, plus U+FEFF.
bool is_content_whitespace(char32_t c);
std::string_view trim_content_whitespace(std::string_view text);
std::string_view trim_ascii_separators(std::string_view text);

std::vector<ColorToken> scan_color_tokens(std::string_view text);
// No token crosses one of the offsets (offsets past the end or inside a
// character are ignored).
std::vector<ColorToken> scan_color_tokens_between(std::string_view text, std::span<const std::size_t> break_offsets);
// The whole text as one colour.
std::optional<ColorToken> parse_standalone_color(std::string_view text);
std::optional<Rgba8> parse_content_color(std::string_view text);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and rgb()/rgba() bodies.
std::optional<Rgba8> parse_native_color(std::string_view text);

// Length of "rgb(", "rgba(", "hsl(" or "hsla(" at `offset` (any letter case).
std::optional<std::size_t> color_function_prefix(std::string_view text, std::size_t offset);
std::optional<double> parse_color_number(std::string_view text);

struct ParsedChannel {
  enum class Kind : std::uint8_t { Number, None, Invalid };
  double value = 0;
  bool is_percent = false;
  Kind kind = Kind::Invalid;
};
ParsedChannel parse_color_channel(std::string_view text, bool allow_none);
std::optional<double> parse_color_hue(std::string_view text, bool allow_none);

}  // namespace vantrell::ui
