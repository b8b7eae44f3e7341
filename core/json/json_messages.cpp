#include "core/json/json_messages.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace vantrell::json {

std::string describe_number(std::string_view literal) {
  if (is_integer_literal(literal)) return fmt::format("integer `{}`", literal);
  // A float is named by its value, written the way floats are written, so
  // that "1e2" and "100.0" read the same in a message.
  double d = 0;
  auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  if (ec != std::errc() || !std::isfinite(d)) return fmt::format("floating point `{}`", literal);
  char buffer[400];
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  std::string text = fixed.ec == std::errc() ? std::string(buffer, fixed.ptr) : format_f64(d);
  if (text.find('.') == std::string::npos) text += ".0";
  return fmt::format("floating point `{}`", text);
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string describe_value(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return *v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Number: return describe_number(*v.number_text());
    case Kind::String: return describe_string(*v.as_string());
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return "null";
}

std::string expected_one_of(std::span<const std::string_view> names) {
  if (names.empty()) return "there are no fields";
  if (names.size() == 1) return fmt::format("`{}`", names[0]);
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
  return out;
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string duplicate_field(std::string_view key) { return fmt::format("duplicate field `{}`", key); }

std::string unknown_field(std::string_view key, std::span<const std::string_view> expected) {
  return fmt::format("unknown field `{}`, expected {}", key, expected_one_of(expected));
}

std::string unknown_variant(std::string_view text, std::span<const std::string_view> expected) {
  return fmt::format("unknown variant `{}`, expected {}", text, expected_one_of(expected));
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string struct_with_elements(std::string_view name, std::size_t fields) {
  return fmt::format("struct {} with {} element{}", name, fields, fields == 1 ? "" : "s");
}

}  // namespace vantrell::json
