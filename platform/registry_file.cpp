#include "platform/registry_file.h"

#include <charconv>

#include "core/base/text.h"

namespace vantrell::platform::registry_file {
namespace {

void put_string(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

std::string to_hex(const std::vector<std::uint8_t>& data) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (auto b : data) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> from_hex(std::string_view s) {
  if (s.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, value, 16);
    if (ec != std::errc() || p != s.data() + i + 2) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

// A reader for exactly the shape written above.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  bool literal(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool peek(char c) {
    skip();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  bool at_end() {
    skip();
    return pos_ == s_.size();
  }

  std::optional<std::string> string() {
    if (!literal('"')) return std::nullopt;
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'u': {
          if (pos_ + 4 > s_.size()) return std::nullopt;
          unsigned value = 0;
          auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, value, 16);
          if (ec != std::errc() || p != s_.data() + pos_ + 4 || value >= 0xD800) return std::nullopt;
          pos_ += 4;
          text::append_utf8(out, static_cast<char32_t>(value));
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::optional<std::uint64_t> number() {
    skip();
    std::uint64_t value = 0;
    auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), value);
    if (ec != std::errc()) return std::nullopt;
    pos_ = static_cast<std::size_t>(p - s_.data());
    return value;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Reads `{"k":..., ...}`, handing each member name to `member`, which reads
// the value and says whether it was good.
template <class F>
bool read_object(Reader& r, F&& member) {
  if (!r.literal('{')) return false;
  if (r.literal('}')) return true;
  do {
    auto name = r.string();
    if (!name || !r.literal(':') || !member(*name)) return false;
  } while (r.literal(','));
  return r.literal('}');
}

template <class F>
bool read_array(Reader& r, F&& element) {
  if (!r.literal('[')) return false;
  if (r.literal(']')) return true;
  do {
    if (!element()) return false;
  } while (r.literal(','));
  return r.literal(']');
}

}  // namespace

std::string encode(const std::vector<KeyRecord>& keys) {
  std::string out = "{\"version\":1,\"keys\":[";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) out.push_back(',');
    out += "\n{\"path\":";
    put_string(out, keys[k].path);
    out += ",\"values\":[";
    for (std::size_t v = 0; v < keys[k].values.size(); ++v) {
      const auto& [name, value] = keys[k].values[v];
      if (v > 0) out.push_back(',');
      out += "{\"name\":";
      put_string(out, name);
      out += ",\"type\":" + std::to_string(value.type) + ",\"data\":\"" + to_hex(value.data) + "\"}";
    }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}

std::optional<std::vector<KeyRecord>> decode(std::string_view text) {
  Reader r(text);
  std::vector<KeyRecord> keys;
  bool ok = read_object(r, [&](const std::string& member) {
    if (member == "version") return r.number() == 1u;
    if (member != "keys") return false;
    return read_array(r, [&] {
      KeyRecord key;
      bool has_path = false;
      bool good = read_object(r, [&](const std::string& key_member) {
        if (key_member == "path") {
          auto path = r.string();
          if (!path) return false;
          key.path = *path;
          has_path = true;
          return true;
        }
        if (key_member != "values") return false;
        return read_array(r, [&] {
          std::optional<std::string> name;
          std::optional<std::uint64_t> type;
          std::optional<std::vector<std::uint8_t>> data;
          bool value_ok = read_object(r, [&](const std::string& value_member) {
            if (value_member == "name") return (name = r.string()).has_value();
            if (value_member == "type") return (type = r.number()).has_value() && *type <= 0xFFFFFFFFu;
            if (value_member == "data") {
              auto hex = r.string();
              return hex && (data = from_hex(*hex)).has_value();
            }
            return false;
          });
          if (!value_ok || !name || !type || !data) return false;
          key.values.emplace_back(*name, RegistryValue{static_cast<std::uint32_t>(*type), std::move(*data)});
          return true;
        });
      });
      if (!good || !has_path) return false;
      keys.push_back(std::move(key));
      return true;
    });
  });
  if (!ok || !r.at_end()) return std::nullopt;
  return keys;
}

}  // namespace vantrell::platform::registry_file
