#include "core/json/json_writer.h"

#include <charconv>
#include <cmath>

namespace vantrell::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Whether the byte needs an escape.
constexpr bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void json_write_escaped(std::string& out, std::string_view s) {
  std::size_t run = 0;  // start of the pending run of plain bytes
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!needs_escape(c)) continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s.data() + run, s.size() - run);
}

std::string json_quote_string(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  json_write_escaped(out, s);
  out += '"';
  return out;
}

Writer::Writer(Style style) : style_(style) { out_.reserve(128); }

void Writer::newline_indent(std::size_t level) {
  out_ += '\n';
  out_.append(level * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  level.empty = false;
  if (style_ == Style::Indented) newline_indent(levels_.size());
}

void Writer::begin_object() {
  before_value();
  out_ += '{';
  levels_.push_back({});
}

void Writer::key(std::string_view k) {
  before_value();
  out_ += '"';
  json_write_escaped(out_, k);
  out_ += style_ == Style::Indented ? "\": " : "\":";
  after_key_ = true;
}

void Writer::end_object() {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty && style_ == Style::Indented) newline_indent(levels_.size());
  out_ += '}';
}

void Writer::begin_array() {
  before_value();
  out_ += '[';
  levels_.push_back({});
}

void Writer::end_array() {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty && style_ == Style::Indented) newline_indent(levels_.size());
  out_ += ']';
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void Writer::string(std::string_view s) {
  before_value();
  out_ += '"';
  json_write_escaped(out_, s);
  out_ += '"';
}

void Writer::integer(std::int64_t i) {
  before_value();
  char buffer[24];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, i);
  out_.append(buffer, ptr);
}

void Writer::unsigned_integer(std::uint64_t u) {
  before_value();
  char buffer[24];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, u);
  out_.append(buffer, ptr);
}

void Writer::f64(double d) {
  if (!std::isfinite(d)) {
    null();
    return;
  }
  before_value();
  out_ += format_f64(d);
}

void Writer::number_text(std::string_view literal) {
  before_value();
  out_ += literal;
}

void Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: null(); return;
    case Kind::Bool: boolean(*v.as_bool()); return;
    case Kind::Number: number_text(*v.number_text()); return;
    case Kind::String: string(*v.as_string()); return;
    case Kind::Array:
      begin_array();
      for (const Value& element : *v.as_array()) value(element);
      end_array();
      return;
    case Kind::Object:
      begin_object();
      for (const Member& m : *v.as_object()) {
        key(m.key);
        value(m.value);
      }
      end_object();
      return;
  }
}

std::string json_to_vec(const Value& v) {
  Writer w;
  w.value(v);
  return w.take();
}

std::string json_to_vec_pretty(const Value& v) {
  Writer w(Writer::Style::Indented);
  w.value(v);
  return w.take();
}

}  // namespace vantrell::json
