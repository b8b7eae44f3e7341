#include "core/json/json_reader.h"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "core/json/json_messages.h"

namespace vantrell::json {

namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when none of the eight bytes needs a closer look inside a string
// (quote, backslash, control character or non-ASCII). False positives are
// harmless: the caller then looks byte by byte.
bool all_plain(std::uint64_t w) {
  constexpr std::uint64_t k01 = 0x0101010101010101ULL;
  constexpr std::uint64_t k80 = 0x8080808080808080ULL;
  auto has_zero = [](std::uint64_t v) { return ((v - k01) & ~v & k80) != 0; };
  if ((w & k80) != 0) return false;
  if (has_zero(w ^ (k01 * '"')) || has_zero(w ^ (k01 * '\\'))) return false;
  return ((w - k01 * 0x20) & ~w & k80) == 0;
}

// Length of the well-formed UTF-8 sequence at `p` (shortest form, no
// surrogates, at most U+10FFFF); 0 when malformed, -1 when the text ends
// inside a sequence that could still be well-formed.
int utf8_sequence_length(const unsigned char* p, std::size_t avail) {
  const unsigned char c0 = p[0];
  int need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c0 < 0xC2) return 0;
  if (c0 < 0xE0) {
    need = 2;
  } else if (c0 < 0xF0) {
    need = 3;
    if (c0 == 0xE0) lo = 0xA0;
    if (c0 == 0xED) hi = 0x9F;
  } else if (c0 < 0xF5) {
    need = 4;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < need; ++i) {
    if (static_cast<std::size_t>(i) >= avail) return -1;
    const unsigned char c = p[i];
    const unsigned char min = i == 1 ? lo : 0x80;
    const unsigned char max = i == 1 ? hi : 0xBF;
    if (c < min || c > max) return 0;
  }
  return need;
}

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

int Reader::peek() {
  const std::size_t n = text_.size();
  while (pos_ < n) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return static_cast<unsigned char>(c);
    ++pos_;
  }
  return -1;
}

Error Reader::error_at(std::size_t index, std::string_view message) const {
  std::size_t line = 1;
  std::size_t column = 0;
  if (index != std::string_view::npos && !text_.empty()) {
    if (index >= text_.size()) index = text_.size() - 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < index; ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    column = index - line_start + 1;
  }
  return Error::json(fmt::format("{} at line {} column {}", message, line, column));
}

Error Reader::error_here(std::string_view message) const {
  return error_at(pos_ == 0 ? std::string_view::npos : pos_ - 1, message);
}

Error Reader::error_peek(std::string_view message) const {
  if (pos_ < text_.size()) return error_at(pos_, message);
  return error_at(text_.empty() ? std::string_view::npos : text_.size() - 1, message);
}

Status Reader::descend() {
  if (--depth_ == 0) return fail(error_peek("recursion limit exceeded"));
  return {};
}

Status Reader::literal_rest(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ >= text_.size()) return fail(error_here(kEofValue));
    if (text_[pos_] != expected) return fail(error_at(pos_, "expected ident"));
    ++pos_;
  }
  return {};
}

Status Reader::scan_number(std::string_view& literal) {
  const std::size_t start = pos_;
  const std::size_t n = text_.size();
  if (text_[pos_] == '-') ++pos_;
  if (pos_ >= n) return fail(error_here(kEofValue));
  if (text_[pos_] == '0') {
    ++pos_;
    if (pos_ < n && is_digit(text_[pos_])) return fail(error_at(pos_, kInvalidNumber));
  } else if (is_digit(text_[pos_])) {
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  } else {
    return fail(error_at(pos_, kInvalidNumber));
  }
  if (pos_ < n && text_[pos_] == '.') {
    ++pos_;
    if (pos_ >= n) return fail(error_here(kEofValue));
    if (!is_digit(text_[pos_])) return fail(error_at(pos_, kInvalidNumber));
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= n) return fail(error_here(kEofValue));
    if (!is_digit(text_[pos_])) return fail(error_at(pos_, kInvalidNumber));
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  }
  literal = text_.substr(start, pos_ - start);
  return {};
}

// At the byte after the opening quote. `view` is the decoded text: a slice
// of the input when the string has no escapes, else `scratch`.
Status Reader::parse_string_body(std::string& scratch, std::string_view& view) {
  const std::size_t start = pos_;
  const std::size_t n = text_.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  bool escaped = false;

  for (;;) {
    while (pos_ + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, bytes + pos_, 8);
      if (!all_plain(w)) break;
      if (escaped) scratch.append(text_.data() + pos_, 8);
      pos_ += 8;
    }
    if (pos_ >= n) return fail(error_peek(kEofString));
    const unsigned char c = bytes[pos_];
    if (c == '"') {
      if (escaped) {
        view = scratch;
      } else {
        view = text_.substr(start, pos_ - start);
      }
      ++pos_;
      return {};
    }
    if (c < 0x20) return fail(error_at(pos_, kControlCharacter));
    if (c < 0x80 && c != '\\') {
      if (escaped) scratch += static_cast<char>(c);
      ++pos_;
      continue;
    }
    if (c >= 0x80) {
      const int len = utf8_sequence_length(bytes + pos_, n - pos_);
      if (len < 0) return fail(error_at(n - 1, kEofString));
      if (len == 0) return fail(error_at(pos_, kInvalidCodePoint));
      if (escaped) scratch.append(text_.data() + pos_, static_cast<std::size_t>(len));
      pos_ += static_cast<std::size_t>(len);
      continue;
    }

    // A backslash: from here on the text is decoded into scratch.
    if (!escaped) {
      escaped = true;
      scratch.assign(text_.data() + start, pos_ - start);
    }
    ++pos_;
    if (pos_ >= n) return fail(error_peek(kEofString));
    const char e = text_[pos_];
    switch (e) {
      case '"': scratch += '"'; break;
      case '\\': scratch += '\\'; break;
      case '/': scratch += '/'; break;
      case 'b': scratch += '\b'; break;
      case 'f': scratch += '\f'; break;
      case 'n': scratch += '\n'; break;
      case 'r': scratch += '\r'; break;
      case 't': scratch += '\t'; break;
      case 'u': {
        auto hex4 = [&](std::uint32_t& value) -> Status {
          value = 0;
          for (int i = 0; i < 4; ++i) {
            ++pos_;
            if (pos_ >= n) return fail(error_peek(kEofString));
            const int h = hex_value(text_[pos_]);
            if (h < 0) return fail(error_at(pos_, "invalid escape"));
            value = value * 16 + static_cast<std::uint32_t>(h);
          }
          return {};
        };
        std::uint32_t unit = 0;
        VANTRELL_TRY(hex4(unit));
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(error_at(pos_, kInvalidCodePoint));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          // A leading surrogate must be followed at once by an escaped
          // trailing one.
          for (char expected : {'\\', 'u'}) {
            ++pos_;
            if (pos_ >= n) return fail(error_peek(kEofString));
            if (text_[pos_] != expected) return fail(error_at(pos_, "unexpected end of hex escape"));
          }
          std::uint32_t low = 0;
          VANTRELL_TRY(hex4(low));
          if (low < 0xDC00 || low > 0xDFFF) return fail(error_at(pos_, "lone leading surrogate in hex escape"));
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(scratch, unit);
        break;
      }
      default: return fail(error_at(pos_, "invalid escape"));
    }
    ++pos_;
  }
}

Status Reader::parse_value(Value& out) {
  const int c = peek();
  switch (c) {
    case -1: return fail(error_peek(kEofValue));
    case 'n':
      ++pos_;
      VANTRELL_TRY(literal_rest("ull"));
      out = Value();
      return {};
    case 't':
      ++pos_;
      VANTRELL_TRY(literal_rest("rue"));
      out = Value(true);
      return {};
    case 'f':
      ++pos_;
      VANTRELL_TRY(literal_rest("alse"));
      out = Value(false);
      return {};
    case '"': {
      ++pos_;
      std::string scratch;
      std::string_view view;
      VANTRELL_TRY(parse_string_body(scratch, view));
      if (view.data() == scratch.data()) {
        out = Value(std::move(scratch));
      } else {
        out = Value(view);
      }
      return {};
    }
    case '[': {
      VANTRELL_TRY(descend());
      ++pos_;
      out = Value(Array{});
      Array& array = *out.as_array();
      int next = peek();
      if (next == ']') {
        ++pos_;
        ascend();
        return {};
      }
      if (next < 0) return fail(error_peek(kEofList));
      for (;;) {
        array.emplace_back();
        VANTRELL_TRY(parse_value(array.back()));
        next = peek();
        if (next == ',') {
          ++pos_;
          if (peek() == ']') return fail(error_peek("trailing comma"));
          continue;
        }
        if (next == ']') {
          ++pos_;
          ascend();
          return {};
        }
        return fail(error_peek(next < 0 ? kEofList : "expected `,` or `]`"));
      }
    }
    case '{': {
      VANTRELL_TRY(descend());
      ++pos_;
      out = Value(Object{});
      Object::Members& members = out.as_object()->members();
      int next = peek();
      if (next == '}') {
        ++pos_;
        ascend();
        return {};
      }
      std::string scratch;
      for (;;) {
        if (next != '"') return fail(error_peek(next < 0 ? kEofObject : "key must be a string"));
        ++pos_;
        std::string_view key;
        VANTRELL_TRY(parse_string_body(scratch, key));
        members.push_back(Member{std::string(key), Value()});
        VANTRELL_TRY(expect_colon());
        VANTRELL_TRY(parse_value(members.back().value));
        next = peek();
        if (next == ',') {
          ++pos_;
          next = peek();
          if (next == '}') return fail(error_peek("trailing comma"));
          if (next < 0) return fail(error_peek(kEofValue));
          continue;
        }
        if (next == '}') {
          ++pos_;
          ascend();
          return {};
        }
        return fail(error_peek(next < 0 ? kEofObject : "expected `,` or `}`"));
      }
    }
    default:
      if (c == '-' || is_digit(c)) {
        std::string_view literal;
        VANTRELL_TRY(scan_number(literal));
        out = Value::number_literal(std::string(literal));
        return {};
      }
      return fail(error_peek("expected value"));
  }
}

Status Reader::skip_any() {
  const int c = peek();
  switch (c) {
    case -1: return fail(error_peek(kEofValue));
    case 'n': ++pos_; return literal_rest("ull");
    case 't': ++pos_; return literal_rest("rue");
    case 'f': ++pos_; return literal_rest("alse");
    case '"': {
      ++pos_;
      std::string scratch;
      std::string_view view;
      return parse_string_body(scratch, view);
    }
    case '[': {
      VANTRELL_TRY(enter_array());
      for (bool first = true;; first = false) {
        VANTRELL_ASSIGN_OR_RETURN(auto more, has_element(first));
        if (!more) return end_array();
        VANTRELL_TRY(skip_any());
      }
    }
    case '{': {
      VANTRELL_TRY(enter_object());
      std::string scratch;
      for (bool first = true;; first = false) {
        VANTRELL_ASSIGN_OR_RETURN(auto key, next_key(first, scratch));
        if (!key) return {};
        VANTRELL_TRY(expect_colon());
        VANTRELL_TRY(skip_any());
      }
    }
    default:
      if (c == '-' || is_digit(c)) {
        std::string_view literal;
        return scan_number(literal);
      }
      return fail(error_peek("expected value"));
  }
}

Result<Value> Reader::read_value() {
  Value v;
  VANTRELL_TRY(parse_value(v));
  return v;
}

Status Reader::skip_value() { return skip_any(); }

Result<std::string_view> Reader::read_raw_value() {
  peek();
  const std::size_t start = pos_;
  VANTRELL_TRY(skip_any());
  return text_.substr(start, pos_ - start);
}

Status Reader::finish() {
  if (peek() >= 0) return fail(error_peek("trailing characters"));
  return {};
}

Status Reader::read_string(std::string& out, std::string_view expected) {
  if (peek() != '"') return fail(invalid_type_here(expected));
  ++pos_;
  std::string scratch;
  std::string_view view;
  VANTRELL_TRY(parse_string_body(scratch, view));
  if (view.data() == scratch.data()) {
    out = std::move(scratch);
  } else {
    out.assign(view);
  }
  return {};
}

Result<bool> Reader::read_bool(std::string_view expected) {
  const int c = peek();
  if (c == 't') {
    ++pos_;
    VANTRELL_TRY(literal_rest("rue"));
    return true;
  }
  if (c == 'f') {
    ++pos_;
    VANTRELL_TRY(literal_rest("alse"));
    return false;
  }
  return fail(invalid_type_here(expected));
}

Status Reader::read_null(std::string_view expected) {
  if (peek() != 'n') return fail(invalid_type_here(expected));
  ++pos_;
  return literal_rest("ull");
}

Result<std::string_view> Reader::read_number(std::string_view expected) {
  const int c = peek();
  if (c != '-' && !is_digit(c)) return fail(invalid_type_here(expected));
  std::string_view literal;
  VANTRELL_TRY(scan_number(literal));
  return literal;
}

Status Reader::enter_object() {
  peek();
  VANTRELL_TRY(descend());
  ++pos_;
  return {};
}

Result<std::optional<std::string_view>> Reader::next_key(bool first, std::string& scratch) {
  int c = peek();
  if (c == '}') {
    ++pos_;
    ascend();
    return std::optional<std::string_view>();
  }
  if (!first) {
    if (c != ',') return fail(error_peek(c < 0 ? kEofObject : "expected `,` or `}`"));
    ++pos_;
    c = peek();
    if (c == '}') return fail(error_peek("trailing comma"));
    if (c < 0) return fail(error_peek(kEofValue));
  } else if (c < 0) {
    return fail(error_peek(kEofObject));
  }
  if (c != '"') return fail(error_peek("key must be a string"));
  ++pos_;
  std::string_view key;
  VANTRELL_TRY(parse_string_body(scratch, key));
  return std::optional<std::string_view>(key);
}

Status Reader::expect_colon() {
  const int c = peek();
  if (c == ':') {
    ++pos_;
    return {};
  }
  return fail(error_peek(c < 0 ? kEofObject : "expected `:`"));
}

Status Reader::end_object() {
  const int c = peek();
  if (c == '}') {
    ++pos_;
    ascend();
    return {};
  }
  return fail(error_peek(c < 0 ? kEofObject : "expected `}`"));
}

Status Reader::enter_array() {
  peek();
  VANTRELL_TRY(descend());
  ++pos_;
  return {};
}

Result<bool> Reader::has_element(bool first) {
  int c = peek();
  if (c == ']') return false;
  if (!first) {
    if (c != ',') return fail(error_peek(c < 0 ? kEofList : "expected `,` or `]`"));
    ++pos_;
    c = peek();
    if (c == ']') return fail(error_peek("trailing comma"));
    if (c < 0) return fail(error_peek(kEofValue));
    return true;
  }
  if (c < 0) return fail(error_peek(kEofList));
  return true;
}

Status Reader::end_array() {
  const int c = peek();
  if (c == ']') {
    ++pos_;
    ascend();
    return {};
  }
  if (c == ',') {
    ++pos_;
    return fail(error_peek(peek() == ']' ? "trailing comma" : "trailing characters"));
  }
  return fail(error_peek(c < 0 ? kEofList : "trailing characters"));
}

Error Reader::invalid_type_here(std::string_view expected) {
  const int c = peek();
  switch (c) {
    case -1: return error_peek(kEofValue);
    case 'n':
      ++pos_;
      if (auto s = literal_rest("ull"); !s) return s.error();
      return error_here(invalid_type("null", expected));
    case 't':
      ++pos_;
      if (auto s = literal_rest("rue"); !s) return s.error();
      return error_here(invalid_type("boolean `true`", expected));
    case 'f':
      ++pos_;
      if (auto s = literal_rest("alse"); !s) return s.error();
      return error_here(invalid_type("boolean `false`", expected));
    case '"': {
      ++pos_;
      std::string scratch;
      std::string_view view;
      if (auto s = parse_string_body(scratch, view); !s) return s.error();
      return error_here(invalid_type(describe_string(view), expected));
    }
    case '[': return error_peek(invalid_type("sequence", expected));
    case '{': return error_peek(invalid_type("map", expected));
    default:
      if (c == '-' || is_digit(c)) {
        std::string_view literal;
        if (auto s = scan_number(literal); !s) return s.error();
        return error_here(invalid_type(describe_number(literal), expected));
      }
      return error_peek("expected value");
  }
}

Result<Value> json_from_slice(std::string_view text) {
  Reader reader(text);
  auto value = reader.read_value();
  if (!value) return value;
  VANTRELL_TRY(reader.finish());
  return value;
}

}  // namespace vantrell::json
