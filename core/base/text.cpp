#include "core/base/text.h"

#include <algorithm>

namespace vantrell::text {

bool is_white_space(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c < 0x80) return c == 0x20;
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::optional<char32_t> decode_utf8_at(std::string_view s, std::size_t& pos) {
  if (pos >= s.size()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; min = 0x10000; }
  else return std::nullopt;
  if (pos + len > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += len;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// Calls f(code point or nullopt for an invalid byte, byte offset, byte length).
template <class F>
void for_each_scalar(std::string_view s, F&& f) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    auto c = decode_utf8_at(s, pos);
    if (!c) {
      pos = start + 1;
      if (!f(std::optional<char32_t>{}, start, std::size_t{1})) return;
    } else if (!f(c, start, pos - start)) {
      return;
    }
  }
}

}  // namespace

std::string_view trim_start(std::string_view s) {
  std::size_t cut = s.size();
  for_each_scalar(s, [&](std::optional<char32_t> c, std::size_t at, std::size_t) {
    if (c && is_white_space(*c)) return true;
    cut = at;
    return false;
  });
  return s.substr(cut);
}

std::string_view trim_end(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t start = floor_char_boundary(s, end - 1);
    std::size_t pos = start;
    auto c = decode_utf8_at(s, pos);
    if (!c || pos != end || !is_white_space(*c)) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

bool is_blank(std::string_view s) { return trim_start(s).empty(); }

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string escape_xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equals_ascii_ci(s.substr(0, prefix.size()), prefix);
}

bool is_valid_utf8(std::string_view s) {
  bool valid = true;
  for_each_scalar(s, [&](std::optional<char32_t> c, std::size_t, std::size_t) {
    valid = c.has_value();
    return valid;
  });
  return valid;
}

std::string sanitize_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for_each_scalar(s, [&](std::optional<char32_t> c, std::size_t at, std::size_t len) {
    if (c) out.append(s.substr(at, len));
    else append_utf8(out, 0xFFFD);
    return true;
  });
  return out;
}

std::size_t scalar_count(std::string_view s) {
  std::size_t n = 0;
  for_each_scalar(s, [&](std::optional<char32_t>, std::size_t, std::size_t) {
    ++n;
    return true;
  });
  return n;
}

std::string_view take_scalars(std::string_view s, std::size_t max_scalars) {
  std::size_t n = 0;
  std::size_t end = s.size();
  for_each_scalar(s, [&](std::optional<char32_t>, std::size_t at, std::size_t) {
    if (n == max_scalars) {
      end = at;
      return false;
    }
    ++n;
    return true;
  });
  return s.substr(0, end);
}

std::size_t floor_char_boundary(std::string_view s, std::size_t offset) {
  if (offset >= s.size()) return s.size();
  std::size_t i = offset;
  // Step back over at most three continuation bytes to a lead byte whose
  // sequence covers `offset`.
  for (std::size_t back = 0; back < 4 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++back) --i;
  std::size_t pos = i;
  if (decode_utf8_at(s, pos) && pos > offset) return i;
  return offset;
}

std::string_view take_bytes(std::string_view s, std::size_t max_bytes) {
  if (max_bytes >= s.size()) return s;
  return s.substr(0, floor_char_boundary(s, max_bytes));
}

std::u16string utf8_to_utf16(std::string_view s) {
  // Clipboard texts run to many megabytes: ASCII runs are widened in bulk,
  // only other characters are decoded one by one.
  std::u16string out;
  out.reserve(s.size());
  const char* data = s.data();
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t run = pos;
    while (run < s.size() && static_cast<unsigned char>(data[run]) < 0x80) ++run;
    if (run > pos) {
      const std::size_t at = out.size();
      out.resize(at + (run - pos));
      std::copy(data + pos, data + run, out.begin() + static_cast<std::ptrdiff_t>(at));
      pos = run;
      continue;
    }
    const std::size_t start = pos;
    char32_t v = 0xFFFD;
    if (auto c = decode_utf8_at(s, pos)) {
      v = *c;
    } else {
      pos = start + 1;
    }
    if (v >= 0x10000) {
      v -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(v));
    }
  }
  return out;
}

std::optional<std::u16string> utf8_to_utf16_strict(std::string_view s) {
  if (!is_valid_utf8(s)) return std::nullopt;
  return utf8_to_utf16(s);
}

namespace {

template <bool Strict>
std::optional<std::string> from_utf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // ASCII runs are narrowed in bulk (clipboard texts run to megabytes).
    std::size_t run = i;
    while (run < s.size() && s[run] < 0x80) ++run;
    if (run > i) {
      const std::size_t at = out.size();
      out.resize(at + (run - i));
      std::copy(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(run),
                out.begin() + static_cast<std::ptrdiff_t>(at));
      i = run;
      if (i == s.size()) break;
    }
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if constexpr (Strict) return std::nullopt;
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace

std::string utf16_to_utf8(std::u16string_view s) { return *from_utf16<false>(s); }
std::optional<std::string> utf16_to_utf8_strict(std::u16string_view s) { return from_utf16<true>(s); }

std::size_t utf16_length(std::string_view s) {
  std::size_t n = 0;
  for_each_scalar(s, [&](std::optional<char32_t> c, std::size_t, std::size_t) {
    n += (c && *c >= 0x10000) ? 2 : 1;
    return true;
  });
  return n;
}

}  // namespace vantrell::text
