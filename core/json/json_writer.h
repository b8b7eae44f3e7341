#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

// JSON text output. Compact text has no white space between tokens;
// indented text puts every member and element on its own line, two spaces
// per level, ": " after keys, "{}" and "[]" for empty containers and no
// line break after the last bracket.
//
// Escaping: '"' and '\' get a backslash; backspace, tab, line feed, form
// feed and carriage return become \b \t \n \f \r; every other character
// below U+0020 becomes \u00XX (lower-case hex). Everything else, the slash,
// U+007F and all non-ASCII characters included, is written as it is.
namespace vantrell::json {

class Writer {
 public:
  enum class Style : std::uint8_t { Compact, Indented };

  explicit Writer(Style style = Style::Compact);

  void begin_object();
  void key(std::string_view k);
  void end_object();
  void begin_array();
  void end_array();

  void null();
  void boolean(bool b);
  void string(std::string_view s);
  void integer(std::int64_t i);
  void unsigned_integer(std::uint64_t u);
  // Shortest round-trip form with ".0" for whole values; null when not
  // finite.
  void f64(double d);
  // A number's literal text, written as it is.
  void number_text(std::string_view literal);
  // A complete JSON text, inserted as it is.
  void raw(std::string_view json);
  void value(const Value& v);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void newline_indent(std::size_t level);

  struct Level {
    bool empty = true;
  };

  std::string out_;
  std::vector<Level> levels_;
  Style style_;
  bool after_key_ = false;
};

// Generic values as text.
std::string json_to_vec(const Value& v);
std::string json_to_vec_pretty(const Value& v);
// One text as a quoted JSON string literal.
std::string json_quote_string(std::string_view s);
// Appends the escaped text (without quotes) to `out`.
void json_write_escaped(std::string& out, std::string_view s);

}  // namespace vantrell::json
