#include "platform/sim/control_json.h"

#include <charconv>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell::platform::sim {

namespace {
constexpr int kMaxDepth = 64;
}  // namespace

ControlJson ControlJson::boolean(bool v) {
  ControlJson j;
  j.kind_ = Kind::Bool;
  j.bool_ = v;
  return j;
}

ControlJson ControlJson::number(std::int64_t v) { return number_literal(std::to_string(v)); }

ControlJson ControlJson::number_u64(std::uint64_t v) { return number_literal(std::to_string(v)); }

ControlJson ControlJson::number_literal(std::string text) {
  ControlJson j;
  j.kind_ = Kind::Number;
  j.text_ = std::move(text);
  return j;
}

ControlJson ControlJson::string(std::string v) {
  ControlJson j;
  j.kind_ = Kind::String;
  j.text_ = std::move(v);
  return j;
}

ControlJson ControlJson::array() {
  ControlJson j;
  j.kind_ = Kind::Array;
  return j;
}

ControlJson ControlJson::object() {
  ControlJson j;
  j.kind_ = Kind::Object;
  return j;
}

ControlJson& ControlJson::set(std::string key, ControlJson value) {
  for (auto& [k, v] : members_) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  members_.emplace_back(std::move(key), std::move(value));
  return *this;
}

const ControlJson* ControlJson::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  for (const auto& [k, v] : members_) {
    if (k == key) return &v;
  }
  return nullptr;
}

ControlJson& ControlJson::push(ControlJson value) {
  items_.push_back(std::move(value));
  return *this;
}

std::optional<bool> ControlJson::as_bool() const {
  if (kind_ != Kind::Bool) return std::nullopt;
  return bool_;
}

std::optional<std::int64_t> ControlJson::as_i64() const {
  if (kind_ != Kind::Number) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
  if (ec != std::errc{} || end != text_.data() + text_.size()) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> ControlJson::as_u64() const {
  if (kind_ != Kind::Number) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
  if (ec != std::errc{} || end != text_.data() + text_.size()) return std::nullopt;
  return v;
}

std::optional<std::string> ControlJson::as_string() const {
  if (kind_ != Kind::String) return std::nullopt;
  return text_;
}

std::optional<std::string> ControlJson::string_at(std::string_view key) const {
  const ControlJson* v = find(key);
  return v == nullptr ? std::nullopt : v->as_string();
}

std::optional<std::int64_t> ControlJson::i64_at(std::string_view key) const {
  const ControlJson* v = find(key);
  return v == nullptr ? std::nullopt : v->as_i64();
}

std::optional<std::uint64_t> ControlJson::u64_at(std::string_view key) const {
  const ControlJson* v = find(key);
  return v == nullptr ? std::nullopt : v->as_u64();
}

std::optional<bool> ControlJson::bool_at(std::string_view key) const {
  const ControlJson* v = find(key);
  return v == nullptr ? std::nullopt : v->as_bool();
}

namespace {

// Control replies name the place of a fault as a byte offset; the reader
// names it by line and column.
Error with_offset(std::string_view text, Error error) {
  const std::size_t at = error.message.rfind(" at line ");
  const std::size_t column_at = error.message.find(" column ", at == std::string::npos ? 0 : at);
  if (at == std::string::npos || column_at == std::string::npos) return error;
  const std::string& m = error.message;
  std::size_t line = 0;
  std::size_t column = 0;
  const char* line_begin = m.data() + at + std::string_view(" at line ").size();
  const char* column_begin = m.data() + column_at + std::string_view(" column ").size();
  if (std::from_chars(line_begin, m.data() + column_at, line).ec != std::errc{} ||
      std::from_chars(column_begin, m.data() + m.size(), column).ec != std::errc{}) {
    return error;
  }
  std::size_t offset = 0;
  for (std::size_t seen = 1; seen < line && offset < text.size(); ++offset) {
    if (text[offset] == '\n') ++seen;
  }
  if (column > 0) offset += column - 1;
  error.message = m.substr(0, at) + " at offset " + std::to_string(offset);
  return error;
}

Result<ControlJson> read_value(json::Reader& reader, int depth) {
  if (depth > kMaxDepth) return fail(reader.error_peek("nested too deeply"));
  switch (reader.peek()) {
    case '{': {
      if (auto entered = reader.enter_object(); !entered) return fail(entered.error());
      ControlJson object = ControlJson::object();
      std::string scratch;
      for (bool first = true;; first = false) {
        auto key = reader.next_key(first, scratch);
        if (!key) return fail(key.error());
        if (!*key) return object;
        std::string name(**key);
        if (auto colon = reader.expect_colon(); !colon) return fail(colon.error());
        auto value = read_value(reader, depth + 1);
        if (!value) return value;
        object.set(std::move(name), std::move(*value));
      }
    }
    case '[': {
      if (auto entered = reader.enter_array(); !entered) return fail(entered.error());
      ControlJson array = ControlJson::array();
      for (bool first = true;; first = false) {
        auto more = reader.has_element(first);
        if (!more) return fail(more.error());
        if (!*more) break;
        auto value = read_value(reader, depth + 1);
        if (!value) return value;
        array.push(std::move(*value));
      }
      if (auto ended = reader.end_array(); !ended) return fail(ended.error());
      return array;
    }
    case '"': {
      std::string text;
      if (auto read = reader.read_string(text); !read) return fail(read.error());
      return ControlJson::string(std::move(text));
    }
    case 't':
    case 'f': {
      auto value = reader.read_bool();
      if (!value) return fail(value.error());
      return ControlJson::boolean(*value);
    }
    case 'n':
      if (auto read = reader.read_null(); !read) return fail(read.error());
      return ControlJson::null();
    default: {
      auto literal = reader.read_number("a value");
      if (!literal) return fail(literal.error());
      return ControlJson::number_literal(std::string(*literal));
    }
  }
}

}  // namespace

Result<ControlJson> parse_control_json(std::string_view text) {
  json::Reader reader(text);
  auto value = read_value(reader, 0);
  if (!value) return fail(with_offset(text, std::move(value.error())));
  if (auto finished = reader.finish(); !finished) return fail(with_offset(text, finished.error()));
  return value;
}

void ControlJson::write(json::Writer& out) const {
  switch (kind_) {
    case Kind::Null: out.null(); return;
    case Kind::Bool: out.boolean(bool_); return;
    case Kind::Number: out.number_text(text_); return;
    case Kind::String: out.string(text_); return;
    case Kind::Array:
      out.begin_array();
      for (const ControlJson& item : items_) item.write(out);
      out.end_array();
      return;
    case Kind::Object:
      out.begin_object();
      for (const auto& [key, member] : members_) {
        out.key(key);
        member.write(out);
      }
      out.end_object();
      return;
  }
}

std::string ControlJson::dump() const {
  json::Writer out;
  write(out);
  return out.take();
}

}  // namespace vantrell::platform::sim
