#include "ui/html_preview/html_preview_style.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/base/text.h"

namespace vantrell::ui {
namespace {

using std::string_view;

constexpr float kDefaultSize = 14;

string_view trim(string_view text) { return trim_content_whitespace(text); }

std::optional<double> parse_number(string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<RGBA8> hash_color(string_view text) {
  string_view digits = text.substr(1);
  for (char c : digits) {
    if (hex(c) < 0) return std::nullopt;
  }
  std::array<int, 4> channels{0, 0, 0, 255};
  if (digits.size() == 3 || digits.size() == 4) {
    for (std::size_t i = 0; i < digits.size(); ++i) channels[i] = hex(digits[i]) * 17;
  } else if (digits.size() == 6 || digits.size() == 8) {
    for (std::size_t i = 0; i < digits.size() / 2; ++i) channels[i] = hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1]);
  } else {
    return std::nullopt;
  }
  return RGBA8{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
               static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3])};
}

std::optional<std::uint8_t> channel_of(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0, 255.0)));
}

std::optional<RGBA8> functional_color(string_view text) {
  string_view inner;
  if (text.starts_with("rgba(")) {
    inner = text.substr(5);
  } else if (text.starts_with("rgb(")) {
    inner = text.substr(4);
  } else {
    return std::nullopt;
  }
  if (!inner.ends_with(')')) return std::nullopt;
  inner.remove_suffix(1);
  std::vector<string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= inner.size(); ++i) {
    if (i == inner.size() || inner[i] == ' ' || inner[i] == ',' || inner[i] == '/') {
      if (i > start) pieces.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.size() != 3 && pieces.size() != 4) return std::nullopt;
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    string_view piece = pieces[i];
    bool percent = piece.ends_with('%');
    if (percent) piece.remove_suffix(1);
    auto number = parse_number(piece);
    if (!number) return std::nullopt;
    // A percentage as 255ths: 50% is exactly 127.5, which rounds up.
    double value = percent ? *number * 255.0 / 100.0 : (i == 3 ? *number * 255 : *number);
    auto channel = channel_of(value);
    if (!channel) return std::nullopt;
    channels[i] = *channel;
  }
  return RGBA8{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<RGBA8> named_color(string_view name) {
  static constexpr std::pair<string_view, std::array<std::uint8_t, 3>> kNames[] = {
      {"black", {0, 0, 0}},         {"silver", {192, 192, 192}},   {"gray", {128, 128, 128}},
      {"grey", {128, 128, 128}},    {"white", {255, 255, 255}},    {"maroon", {128, 0, 0}},
      {"red", {255, 0, 0}},         {"purple", {128, 0, 128}},     {"fuchsia", {255, 0, 255}},
      {"magenta", {255, 0, 255}},   {"green", {0, 128, 0}},        {"lime", {0, 255, 0}},
      {"olive", {128, 128, 0}},     {"yellow", {255, 255, 0}},     {"navy", {0, 0, 128}},
      {"blue", {0, 0, 255}},        {"teal", {0, 128, 128}},       {"aqua", {0, 255, 255}},
      {"cyan", {0, 255, 255}},      {"orange", {255, 165, 0}},     {"darkgray", {169, 169, 169}},
      {"darkgrey", {169, 169, 169}}, {"lightgray", {211, 211, 211}}, {"lightgrey", {211, 211, 211}},
      {"rebeccapurple", {102, 51, 153}},
  };
  if (name == "transparent") return RGBA8{0, 0, 0, 0};
  for (const auto& [key, rgb] : kNames) {
    if (key == name) return RGBA8{rgb[0], rgb[1], rgb[2], 255};
  }
  return std::nullopt;
}

// The HTML font size attribute: 1..7 to pixels.
std::optional<float> html_font_size(string_view raw) {
  string_view text = trim(raw);
  if (text.empty()) return std::nullopt;
  bool relative = text.front() == '+' || text.front() == '-';
  string_view digits = text.front() == '+' ? text.substr(1) : text;
  if (digits.empty() || digits == "-") return std::nullopt;
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (relative) number = number > std::numeric_limits<std::int32_t>::max() - 3 ? std::numeric_limits<std::int32_t>::max() : number + 3;
  number = std::min(number, 7);
  if (number < 2) number = 1;
  static constexpr float kSizes[] = {10, 13, 16, 18, 24, 32, 48};
  return kSizes[number - 1];
}

std::optional<std::uint16_t> parse_weight(string_view value) {
  if (value == "bold" || value == "bolder") return 700;
  if (value == "normal") return 400;
  if (value == "lighter") return 300;
  if (value.starts_with('+')) value.remove_prefix(1);
  std::uint16_t weight = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (weight < 1 || weight > 1000) return std::nullopt;
  return weight;
}

void apply_declarations(HtmlInlineStyle& style, string_view text, float base) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == string_view::npos) end = text.size();
    string_view piece = text.substr(start, end - start);
    start = end + 1;
    std::size_t colon = piece.find(':');
    if (colon == string_view::npos) continue;
    std::string property = text::ascii_lower(trim(piece.substr(0, colon)));
    string_view raw = trim(piece.substr(colon + 1));
    if (raw.size() >= 10 && raw.ends_with("!important")) raw = trim(raw.substr(0, raw.size() - 10));
    std::string value = property == "font-family" ? std::string(raw) : text::ascii_lower(raw);
    if (property == "color") {
      if (auto c = parse_css_color(value)) style.color = c;
    } else if (property == "background" || property == "background-color") {
      if (auto c = parse_css_color(value)) style.background = c;
    } else if (property == "display") {
      if (value == "none") style.hidden = true;
    } else if (property == "visibility") {
      if (value == "hidden" || value == "collapse") style.hidden = true;
    } else if (property == "font-size") {
      if (auto size = parse_font_size(value, base)) style.font_size = size;
    } else if (property == "font-style") {
      if (value == "italic" || value == "oblique") style.italic = true;
      if (value == "normal") style.italic = false;
    } else if (property == "font-weight") {
      if (auto weight = parse_weight(value)) style.font_weight = *weight;
    } else if (property == "font-family") {
      style.font_family = parse_font_family(value);
    } else if (property == "white-space") {
      if (value == "pre" || value == "pre-wrap" || value == "break-spaces") style.white_space = HtmlWhiteSpace::Pre;
      if (value == "pre-line") style.white_space = HtmlWhiteSpace::PreLine;
      if (value == "normal" || value == "nowrap") style.white_space = HtmlWhiteSpace::Normal;
    } else if (property == "text-align") {
      if (auto align = parse_text_align(value)) style.align = *align;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
      std::size_t at = 0;
      while (at < value.size()) {
        std::size_t space = value.find_first_of(" \t\n\r\f", at);
        if (space == std::string::npos) space = value.size();
        string_view word = string_view(value).substr(at, space - at);
        if (word == "underline") style.underline = true;
        if (word == "line-through") style.strikethrough = true;
        at = space + 1;
      }
    }
  }
}

}  // namespace

std::optional<RGBA8> parse_css_color(string_view raw) {
  std::string text = text::ascii_lower(trim(raw));
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    for (unsigned char c : text) {
      if (c >= 0x80) return std::nullopt;
    }
    if (text.size() != 4 && text.size() != 5 && text.size() != 7 && text.size() != 9) return std::nullopt;
    return hash_color(text);
  }
  if (auto functional = functional_color(text)) return functional;
  if (text.starts_with("rgb")) return std::nullopt;
  return named_color(text);
}

std::optional<float> parse_font_size(string_view raw, float base) {
  string_view text = trim(raw);
  static constexpr std::pair<string_view, float> kKeywords[] = {
      {"xx-small", 9}, {"x-small", 10}, {"small", 12}, {"medium", 14}, {"large", 18}, {"x-large", 24}, {"xx-large", 32},
  };
  std::optional<double> size;
  for (const auto& [keyword, value] : kKeywords) {
    if (text == keyword) size = value;
  }
  if (text == "smaller") size = static_cast<double>(base) * 0.8;
  if (text == "larger") size = static_cast<double>(base) * 1.2;
  if (!size) {
    static constexpr std::pair<string_view, double> kUnits[] = {
        {"rem", 14.0}, {"em", -1.0}, {"%", -2.0}, {"pt", static_cast<double>(1.3333334f)}, {"px", 1.0}};
    string_view number = text;
    double factor = 1.0;
    for (const auto& [suffix, unit] : kUnits) {
      if (text.ends_with(suffix)) {
        number = text.substr(0, text.size() - suffix.size());
        factor = unit == -1.0 ? base : unit == -2.0 ? base / 100.0 : unit;
        break;
      }
    }
    auto value = parse_number(number);
    if (!value) return std::nullopt;
    size = *value * factor;
  }
  if (!(*size > 0) || !std::isfinite(*size)) return std::nullopt;
  return static_cast<float>(std::clamp(*size, 6.0, 96.0));
}

std::optional<HtmlTextAlign> parse_text_align(string_view text) {
  if (text == "left" || text == "start") return HtmlTextAlign::Left;
  if (text == "center") return HtmlTextAlign::Center;
  if (text == "right" || text == "end") return HtmlTextAlign::Right;
  if (text == "justify") return HtmlTextAlign::Justify;
  return std::nullopt;
}

std::optional<std::string> parse_font_family(string_view text) {
  string_view first = trim(text.substr(0, text.find(',')));
  while (!first.empty() && (first.front() == '"' || first.front() == '\'')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '"' || first.back() == '\'')) first.remove_suffix(1);
  if (first.empty() || first.size() > 128) return std::nullopt;
  for (std::size_t i = 0; i < first.size(); ++i) {
    auto c = static_cast<unsigned char>(first[i]);
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    // U+0080..U+009F in UTF-8: C2 80..C2 9F.
    if (c == 0xC2 && i + 1 < first.size() && static_cast<unsigned char>(first[i + 1]) <= 0x9F) return std::nullopt;
  }
  return std::string(first);
}

HtmlInlineStyle compute_inline_style(const HtmlInlineStyle& parent, const HtmlPreviewNode& node) {
  HtmlInlineStyle style = parent;
  const float base = parent.font_size.value_or(kDefaultSize);
  const std::string name = node.name.value_or(std::string());
  if (name == "b" || name == "strong" || name == "th") style.font_weight = 700;
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    static constexpr float kFactors[] = {2.0f, 1.5f, 1.17f, 1.0f, 0.83f, 0.67f};
    style.font_weight = 700;
    style.font_size = std::clamp(base * kFactors[name[1] - '1'], 6.0f, 96.0f);
  }
  if (name == "i" || name == "em" || name == "cite" || name == "dfn" || name == "var") style.italic = true;
  if (name == "u" || name == "ins") style.underline = true;
  if (name == "s" || name == "strike" || name == "del") style.strikethrough = true;
  if (name == "tt" || name == "code" || name == "samp" || name == "kbd") style.monospace = true;
  if (name == "pre") {
    style.monospace = true;
    style.white_space = HtmlWhiteSpace::Pre;
  }
  if (name == "big") style.font_size = parse_font_size("larger", base);
  if (name == "small") style.font_size = parse_font_size("smaller", base);
  if (name == "mark") style.background = RGBA8{255, 255, 0, 255};
  if (name == "center") style.align = HtmlTextAlign::Center;
  if (attribute_value(node, "hidden")) style.hidden = true;
  if (auto align = attribute_value(node, "align")) {
    if (auto value = parse_text_align(text::ascii_lower(*align))) style.align = *value;
  }
  if (name == "font") {
    if (auto color = attribute_value(node, "color")) {
      if (auto value = parse_css_color(*color)) style.color = value;
    }
    if (auto face = attribute_value(node, "face")) style.font_family = parse_font_family(*face);
    if (auto size = attribute_value(node, "size")) {
      if (auto value = html_font_size(*size)) style.font_size = value;
    }
  }
  if (auto declarations = attribute_value(node, "style")) apply_declarations(style, *declarations, base);
  return style;
}

}  // namespace vantrell::ui
