#include "platform/sim/control_json.h"

#include <charconv>

#include "core/base/text.h"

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

ControlJson ControlJson::number(std::int64_t v) {
  ControlJson j;
  j.kind_ = Kind::Number;
  j.text_ = std::to_string(v);
  return j;
}

ControlJson ControlJson::number_u64(std::uint64_t v) {
  ControlJson j;
  j.kind_ = Kind::Number;
  j.text_ = std::to_string(v);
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

void dump_string(std::string& out, std::string_view s) {
  static const char* kHex = "0123456789abcdef";
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

}  // namespace

struct ControlJsonParser {
  std::string_view s;
  std::size_t pos = 0;

  Error error(std::string what) const { return Error::json(what + " at offset " + std::to_string(pos)); }

  void skip_space() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
  }

  bool literal(std::string_view word) {
    if (s.substr(pos, word.size()) != word) return false;
    pos += word.size();
    return true;
  }

  std::optional<std::uint32_t> hex4() {
    if (pos + 4 > s.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s[pos + i];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    pos += 4;
    return v;
  }

  Result<std::string> string() {
    ++pos;  // the opening quote
    std::string out;
    while (pos < s.size()) {
      const char c = s[pos++];
      if (c == '"') {
        if (!text::is_valid_utf8(out)) return fail(error("invalid UTF-8 in string"));
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return fail(error("control character in string"));
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos >= s.size()) break;
      const char e = s[pos++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          auto u = hex4();
          if (!u) return fail(error("bad \\u escape"));
          char32_t cp = *u;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!literal("\\u")) return fail(error("unpaired surrogate"));
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return fail(error("unpaired surrogate"));
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail(error("unpaired surrogate"));
          }
          text::append_utf8(out, cp);
          break;
        }
        default:
          return fail(error("bad escape"));
      }
    }
    return fail(error("unterminated string"));
  }

  Result<ControlJson> number() {
    const std::size_t start = pos;
    if (pos < s.size() && s[pos] == '-') ++pos;
    const std::size_t digits = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (pos == digits) return fail(error("bad number"));
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    }
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
      ++pos;
      if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    }
    ControlJson j;
    j.kind_ = ControlJson::Kind::Number;
    j.text_ = std::string(s.substr(start, pos - start));
    return j;
  }

  Result<ControlJson> value(int depth) {
    if (depth > kMaxDepth) return fail(error("nested too deeply"));
    skip_space();
    if (pos >= s.size()) return fail(error("unexpected end"));
    const char c = s[pos];
    if (c == '{') {
      ++pos;
      ControlJson obj = ControlJson::object();
      skip_space();
      if (pos < s.size() && s[pos] == '}') {
        ++pos;
        return obj;
      }
      for (;;) {
        skip_space();
        if (pos >= s.size() || s[pos] != '"') return fail(error("expected a member name"));
        auto key = string();
        if (!key) return fail(key.error());
        skip_space();
        if (pos >= s.size() || s[pos] != ':') return fail(error("expected ':'"));
        ++pos;
        auto v = value(depth + 1);
        if (!v) return v;
        obj.set(std::move(*key), std::move(*v));
        skip_space();
        if (pos < s.size() && s[pos] == ',') {
          ++pos;
          continue;
        }
        if (pos < s.size() && s[pos] == '}') {
          ++pos;
          return obj;
        }
        return fail(error("expected ',' or '}'"));
      }
    }
    if (c == '[') {
      ++pos;
      ControlJson arr = ControlJson::array();
      skip_space();
      if (pos < s.size() && s[pos] == ']') {
        ++pos;
        return arr;
      }
      for (;;) {
        auto v = value(depth + 1);
        if (!v) return v;
        arr.push(std::move(*v));
        skip_space();
        if (pos < s.size() && s[pos] == ',') {
          ++pos;
          continue;
        }
        if (pos < s.size() && s[pos] == ']') {
          ++pos;
          return arr;
        }
        return fail(error("expected ',' or ']'"));
      }
    }
    if (c == '"') {
      auto str = string();
      if (!str) return fail(str.error());
      return ControlJson::string(std::move(*str));
    }
    if (literal("true")) return ControlJson::boolean(true);
    if (literal("false")) return ControlJson::boolean(false);
    if (literal("null")) return ControlJson::null();
    return number();
  }
};

Result<ControlJson> parse_control_json(std::string_view text) {
  ControlJsonParser p{text};
  auto v = p.value(0);
  if (!v) return v;
  p.skip_space();
  if (p.pos != text.size()) return fail(p.error("trailing characters"));
  return v;
}

std::string ControlJson::dump() const {
  std::string out;
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return bool_ ? "true" : "false";
    case Kind::Number:
      return text_;
    case Kind::String:
      dump_string(out, text_);
      return out;
    case Kind::Array:
      out.push_back('[');
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += items_[i].dump();
      }
      out.push_back(']');
      return out;
    case Kind::Object:
      out.push_back('{');
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out.push_back(',');
        dump_string(out, members_[i].first);
        out.push_back(':');
        out += members_[i].second.dump();
      }
      out.push_back('}');
      return out;
  }
  return out;
}

}  // namespace vantrell::platform::sim
