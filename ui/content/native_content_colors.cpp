#include "ui/content/native_content_colors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/base/text.h"

namespace vantrell::ui {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_word_byte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
bool is_ascii_separator(char32_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

template <class Pred>
std::string_view trim_by(std::string_view text, Pred is_space) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t pos = start;
    auto c = text::decode_utf8_at(text, pos);
    if (!c || !is_space(*c)) break;
    start = pos;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t begin = text::floor_char_boundary(text, end - 1);
    std::size_t pos = begin;
    auto c = text::decode_utf8_at(text, pos);
    if (!c || pos != end || !is_space(*c)) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

bool is_hex_form(std::string_view t) {
  if (t.empty() || t[0] != '#' || (t.size() != 4 && t.size() != 7 && t.size() != 9)) return false;
  return std::all_of(t.begin() + 1, t.end(), is_hex_digit);
}

std::uint8_t to_channel(double v) {
  double clamped = std::clamp(v, 0.0, 255.0);
  return static_cast<std::uint8_t>(std::clamp(std::round(clamped), 0.0, 255.0));
}

bool contains_content_whitespace(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = text::decode_utf8_at(text, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (is_content_whitespace(*c)) return true;
  }
  return false;
}

ColorToken make_token(std::string_view text, std::size_t start, std::size_t end) {
  ColorToken token;
  token.text = std::string(trim_content_whitespace(text.substr(start, end - start)));
  token.start = start;
  token.end = end;
  token.color = parse_content_color(token.text);
  return token;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_ascii_separator(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_ascii_separator(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<std::uint8_t> parse_alpha(std::string_view text, bool modern) {
  if (modern && text::equals_ascii_ci(text, "none")) return 0;
  bool percent = text.ends_with('%');
  if (percent) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  auto number = parse_color_number(text);
  if (!number) return std::nullopt;
  double a = percent ? *number / 100.0 : *number;
  return to_channel(a * 255.0);
}

}  // namespace

bool is_content_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trim_content_whitespace(std::string_view text) { return trim_by(text, is_content_whitespace); }
std::string_view trim_ascii_separators(std::string_view text) { return trim_by(text, is_ascii_separator); }

std::optional<std::size_t> color_function_prefix(std::string_view text, std::size_t offset) {
  if (offset > text.size()) return std::nullopt;
  std::string_view rest = text.substr(offset);
  for (std::string_view prefix : {"rgb(", "rgba(", "hsl(", "hsla("}) {
    if (text::starts_with_ascii_ci(rest, prefix)) return prefix.size();
  }
  return std::nullopt;
}

std::optional<double> parse_color_number(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++fraction;
    if (fraction == 0) return std::nullopt;
  }
  if (digits + fraction == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  std::string_view number = text;
  if (number.starts_with('+')) number.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

ParsedChannel parse_color_channel(std::string_view text, bool allow_none) {
  if (allow_none && text.size() == 4 && text::equals_ascii_ci(text, "none")) {
    return {0, false, ParsedChannel::Kind::None};
  }
  bool percent = text.ends_with('%');
  if (percent) text.remove_suffix(1);
  if (text.empty()) return {};
  auto number = parse_color_number(text);
  if (!number) return {};
  return {*number, percent, ParsedChannel::Kind::Number};
}

std::optional<double> parse_color_hue(std::string_view text, bool allow_none) {
  if (allow_none && text.size() == 4 && text::equals_ascii_ci(text, "none")) return 0.0;
  std::string lower = text::ascii_lower(text);
  std::string_view rest = lower;
  double factor = 1.0;
  struct Unit {
    std::string_view name;
    double factor;
    std::size_t min;
  };
  static constexpr Unit kUnits[] = {
      {"grad", 0.9, 4}, {"turn", 360.0, 4}, {"deg", 1.0, 3}, {"rad", 180.0 / std::numbers::pi, 3}};
  for (const auto& unit : kUnits) {
    if (rest.size() >= unit.min && rest.ends_with(unit.name)) {
      rest.remove_suffix(unit.name.size());
      factor = unit.factor;
      break;
    }
  }
  auto number = parse_color_number(rest);
  if (!number) return std::nullopt;
  double degrees = *number * factor;
  if (!std::isfinite(degrees)) return std::nullopt;
  double hue = std::fmod(degrees, 360.0);
  if (hue < 0) hue += 360.0;
  return hue;
}

std::optional<Rgba8> parse_native_color(std::string_view text) {
  std::string lower = text::ascii_lower(text::trim(text));
  std::string_view t = lower;
  if (t.starts_with('#')) {
    std::string_view digits = t.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), is_hex_digit)) return std::nullopt;
    auto pair = [&](std::size_t i) { return static_cast<std::uint8_t>(hex_value(digits[i]) * 16 + hex_value(digits[i + 1])); };
    auto single = [&](std::size_t i) { return static_cast<std::uint8_t>(hex_value(digits[i]) * 17); };
    switch (digits.size()) {
      case 3:
        return Rgba8{single(0), single(1), single(2), 255};
      case 4:
        return Rgba8{single(0), single(1), single(2), single(3)};
      case 6:
        return Rgba8{pair(0), pair(2), pair(4), 255};
      case 8:
        return Rgba8{pair(0), pair(2), pair(4), pair(6)};
      default:
        return std::nullopt;
    }
  }
  if (t.starts_with("rgb") && t.find('(') != std::string_view::npos && t.ends_with(')')) {
    std::string_view body = t.substr(t.find('(') + 1);
    body.remove_suffix(1);
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < body.size();) {
      while (i < body.size() && (body[i] == ' ' || body[i] == ',' || body[i] == '/')) ++i;
      std::size_t start = i;
      while (i < body.size() && body[i] != ' ' && body[i] != ',' && body[i] != '/') ++i;
      if (i > start) parts.push_back(body.substr(start, i - start));
    }
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    Rgba8 out;
    std::uint8_t* channels[] = {&out.r, &out.g, &out.b};
    for (int i = 0; i < 3; ++i) {
      auto channel = parse_color_channel(parts[i], false);
      if (channel.kind != ParsedChannel::Kind::Number) return std::nullopt;
      *channels[i] = to_channel(channel.is_percent ? channel.value / 100.0 * 255.0 : channel.value);
    }
    if (parts.size() == 4) {
      auto alpha = parse_alpha(parts[3], false);
      if (!alpha) return std::nullopt;
      out.a = *alpha;
    }
    return out;
  }
  return std::nullopt;
}

std::optional<Rgba8> parse_content_color(std::string_view input) {
  std::string_view t = trim_content_whitespace(input);
  if (t.empty()) return std::nullopt;
  if (is_hex_form(t)) return parse_native_color(t);
  auto prefix = color_function_prefix(t, 0);
  if (!prefix || !t.ends_with(')')) return std::nullopt;
  bool hsl = text::starts_with_ascii_ci(t, "hsl");
  std::string_view raw_body = t.substr(*prefix, t.size() - *prefix - 1);
  std::string body;
  for (std::size_t i = 0; i < raw_body.size();) {
    if (raw_body.substr(i, 2) == "/*") {
      std::size_t close = raw_body.find("*/", i + 2);
      if (close == std::string_view::npos) return std::nullopt;
      body += ' ';
      i = close + 2;
    } else {
      body += raw_body[i++];
    }
  }

  std::vector<std::string_view> components;
  std::optional<std::string_view> alpha_text;
  bool modern = body.find(',') == std::string::npos;
  if (!modern) {
    if (body.find('/') != std::string::npos) return std::nullopt;
    auto parts = split(body, ',');
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    for (auto& part : parts) part = trim_ascii_separators(part);
    components.assign(parts.begin(), parts.begin() + 3);
    if (parts.size() == 4) alpha_text = parts[3];
  } else {
    auto parts = split(body, '/');
    if (parts.size() > 2) return std::nullopt;
    components = split_words(parts[0]);
    if (components.size() != 3) return std::nullopt;
    if (parts.size() == 2) alpha_text = trim_ascii_separators(parts[1]);
  }

  std::uint8_t alpha = 255;
  if (alpha_text) {
    auto parsed = parse_alpha(*alpha_text, modern);
    if (!parsed) return std::nullopt;
    alpha = *parsed;
  }

  if (!hsl) {
    ParsedChannel channels[3];
    for (int i = 0; i < 3; ++i) {
      channels[i] = parse_color_channel(components[i], modern);
      if (channels[i].kind == ParsedChannel::Kind::Invalid) return std::nullopt;
    }
    if (!modern && !(channels[0].is_percent == channels[1].is_percent && channels[1].is_percent == channels[2].is_percent)) {
      return std::nullopt;
    }
    std::uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
      double v = channels[i].kind == ParsedChannel::Kind::None ? 0.0
                 : channels[i].is_percent                      ? channels[i].value / 100.0 * 255.0
                                                               : channels[i].value;
      out[i] = to_channel(v);
    }
    return Rgba8{out[0], out[1], out[2], alpha};
  }

  auto hue = parse_color_hue(components[0], modern);
  if (!hue) return std::nullopt;
  auto s_channel = parse_color_channel(components[1], modern);
  auto l_channel = parse_color_channel(components[2], modern);
  if (s_channel.kind == ParsedChannel::Kind::Invalid || l_channel.kind == ParsedChannel::Kind::Invalid) {
    return std::nullopt;
  }
  if (!modern && (!s_channel.is_percent || !l_channel.is_percent)) return std::nullopt;
  double s = std::clamp(s_channel.value / 100.0, 0.0, 1.0);
  double l = std::clamp(l_channel.value / 100.0, 0.0, 1.0);
  double c = (1 - std::abs(2 * l - 1)) * s;
  double h = *hue / 60.0;
  double f = std::fmod(h, 2.0);
  if (f < 0) f += 2.0;
  double x = c * (1 - std::abs(f - 1));
  double m = l - c / 2;
  int sector = static_cast<int>(std::clamp(std::floor(h), 0.0, 255.0));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return Rgba8{to_channel((r + m) * 255), to_channel((g + m) * 255), to_channel((b + m) * 255), alpha};
}

std::vector<ColorToken> scan_color_tokens(std::string_view text) {
  std::vector<ColorToken> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    std::optional<std::size_t> span_end;
    if (text[i] == '#') {
      for (std::size_t length : {4u, 7u, 9u}) {
        if (i + length > text.size()) continue;
        if (!std::all_of(text.begin() + i + 1, text.begin() + i + length, is_hex_digit)) continue;
        if (i + length < text.size() && is_word_byte(text[i + length])) continue;
        span_end = i + length;
        break;
      }
    } else if (auto prefix = color_function_prefix(text, i)) {
      std::size_t close = text.find(')', i + *prefix);
      if (close != std::string_view::npos) span_end = close + 1;
    }
    if (span_end) {
      tokens.push_back(make_token(text, i, *span_end));
      i = *span_end;
      continue;
    }
    std::size_t pos = i;
    if (!text::decode_utf8_at(text, pos)) pos = i + 1;
    i = pos;
  }
  return tokens;
}

std::vector<ColorToken> scan_color_tokens_between(std::string_view text, std::span<const std::size_t> break_offsets) {
  std::vector<std::size_t> offsets = {0, text.size()};
  for (std::size_t offset : break_offsets) {
    if (offset > text.size()) continue;
    if (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) continue;
    offsets.push_back(offset);
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  std::vector<ColorToken> tokens;
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    for (auto token : scan_color_tokens(text.substr(offsets[i], offsets[i + 1] - offsets[i]))) {
      token.start += offsets[i];
      token.end += offsets[i];
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

std::optional<ColorToken> parse_standalone_color(std::string_view text) {
  std::string_view rest = trim_content_whitespace(text);
  if (rest.empty()) return std::nullopt;
  // One value: white space only inside a function's parentheses, and the
  // function closes at the end.
  auto prefix = color_function_prefix(rest, 0);
  bool functional = prefix && rest.ends_with(')') && rest.find(')') == rest.size() - 1;
  if (!is_hex_form(rest) && !functional) return std::nullopt;
  if (contains_content_whitespace(functional ? rest.substr(0, *prefix) : rest)) return std::nullopt;
  ColorToken token;
  token.start = static_cast<std::size_t>(rest.data() - text.data());
  token.end = token.start + rest.size();
  token.text = std::string(rest);
  token.color = parse_content_color(rest);
  return token;
}

}  // namespace vantrell::ui
