#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

// Strict RFC 8259 reading. One Reader walks one text; it can parse a whole
// document into a generic value, or serve the record codecs, which decode
// straight from the text and leave the reader right after the value they
// read (the rest of the text stays for the caller).
//
// White space is exactly space, tab, line feed and carriage return. Arrays
// and objects nest at most 127 levels deep. Every error is an Error of kind
// Json whose message ends with " at line L column C" (both from 1; the
// column counts bytes) pointing at the byte at fault, or at the last byte
// for an early end.
namespace vantrell::json {

class Reader {
 public:
  static constexpr int kDepthBudget = 128;

  // The text must outlive the reader.
  explicit Reader(std::string_view text) : text_(text) {}
  explicit Reader(const char* text) : text_(text) {}
  Reader(std::string&&) = delete;

  std::string_view text() const { return text_; }
  std::size_t offset() const { return pos_; }
  // The text not read yet.
  std::string_view rest() const { return text_.substr(pos_); }

  // Skips white space and returns the next byte, or -1 at the end.
  int peek();

  // One value of any kind as a generic value.
  Result<Value> read_value();
  // Checks one value of any kind and discards it.
  Status skip_value();
  // Checks one value and returns its source text (white space around it
  // excluded).
  Result<std::string_view> read_raw_value();
  // Only white space may remain; anything else is "trailing characters".
  Status finish();

  // Building blocks of the codecs. Each skips white space first.

  // A JSON string, decoded; texts without escapes are copied in one piece.
  // Anything else is an "invalid type" error naming `expected`.
  Status read_string(std::string& out, std::string_view expected = "a string");
  Result<bool> read_bool(std::string_view expected = "a boolean");
  // The literal null (an error naming what was found otherwise, or a
  // syntax error for a malformed literal).
  Status read_null(std::string_view expected = "unit");
  // A syntactically valid number token; anything else is an invalid-type
  // error naming `expected`.
  Result<std::string_view> read_number(std::string_view expected);

  // Objects: enter at '{', then next_key until it gives nothing (the closing
  // brace is then consumed), with expect_colon before each value.
  Status enter_object();
  // The next key, a view into the text or into `scratch` when it had
  // escapes; nothing when the object closes.
  Result<std::optional<std::string_view>> next_key(bool first, std::string& scratch);
  Status expect_colon();
  // Consumes the '}' of an object that must end here (one-entry objects).
  Status end_object();

  // Arrays: enter at '[', then has_element before each element; once it
  // gives false the next byte is ']' and end_array consumes it. end_array
  // also ends a fixed-length array early: a further element is "trailing
  // characters" ("trailing comma" when only a comma is left).
  Status enter_array();
  Result<bool> has_element(bool first);
  Status end_array();

  // The error for a value of the wrong kind at the cursor: the value is
  // read to name it (a syntax error in it wins), and the error points at
  // its last byte; arrays and objects are named at their opening bracket.
  Error invalid_type_here(std::string_view expected);

  // Errors with a position: at the last byte read, or at the next byte.
  Error error_here(std::string_view message) const;
  Error error_peek(std::string_view message) const;
  Error error_at(std::size_t index, std::string_view message) const;

 private:
  Status parse_value(Value& out);
  Status skip_any();
  Status parse_string_body(std::string& scratch, std::string_view& view);
  Status scan_number(std::string_view& literal);
  Status literal_rest(std::string_view rest);
  Status descend();
  void ascend() { ++depth_; }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = kDepthBudget;
};

// Parses one whole document (only white space may follow the value).
Result<Value> json_from_slice(std::string_view text);

}  // namespace vantrell::json
