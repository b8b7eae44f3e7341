#include "core/search/unicode_forms.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/base/text.h"

namespace vantrell::search {
namespace {

constexpr char16_t kMultiUnitLower = 0xFFFF;  // U+FFFF lowers to itself, so it is free as a marker

struct FoldTables {
  std::array<char16_t, 0x10000> upper{};
  // The single-unit lower-case mapping, or kMultiUnitLower when the full
  // mapping of the unit is longer than one unit.
  std::array<char16_t, 0x10000> lower{};
};

std::u16string icu_case_map(char32_t c, bool upper) {
  UChar in[2];
  int32_t in_len = 0;
  if (c >= 0x10000) {
    in[0] = static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10));
    in[1] = static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    in_len = 2;
  } else {
    in[0] = static_cast<UChar>(c);
    in_len = 1;
  }
  UChar out[16];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len = upper ? u_strToUpper(out, 16, in, in_len, "", &status)
                            : u_strToLower(out, 16, in, in_len, "", &status);
  if (U_FAILURE(status) || len <= 0 || len > 16) return std::u16string(reinterpret_cast<const char16_t*>(in), in_len);
  return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(len));
}

const FoldTables& fold_tables() {
  static const std::unique_ptr<FoldTables> tables = [] {
    auto t = std::make_unique<FoldTables>();
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
      const auto unit = static_cast<char16_t>(u);
      if (u < 0x80) {
        t->upper[u] = (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 32) : unit;
        t->lower[u] = (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 32) : unit;
        continue;
      }
      if (u >= 0xD800 && u <= 0xDFFF) {
        t->upper[u] = unit;
        t->lower[u] = unit;
        continue;
      }
      const std::u16string up = icu_case_map(u, true);
      t->upper[u] = up.empty() ? unit : up[0];
      const std::u16string low = icu_case_map(u, false);
      t->lower[u] = low.size() == 1 ? low[0] : kMultiUnitLower;
    }
    t->lower[0xFFFF] = kMultiUnitLower;
    return t;
  }();
  return *tables;
}

const UNormalizer2* nfkc_instance() {
  static const UNormalizer2* instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFKCInstance(&status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return instance;
}

}  // namespace

bool contains_cjk_units(std::u16string_view units) {
  for (const char16_t u : units) {
    if (is_cjk(u)) return true;
  }
  return false;
}

char16_t fold_upper(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  return fold_tables().upper[unit];
}

char32_t decode_at(std::u16string_view units, std::size_t at, std::size_t& width) {
  const char16_t u = units[at];
  if (u >= 0xD800 && u <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
    width = 2;
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[at + 1] - 0xDC00);
  }
  width = 1;
  if (u >= 0xD800 && u <= 0xDFFF) return 0xFFFD;
  return u;
}

void append_lower(std::u16string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char16_t>((c >= 'A' && c <= 'Z') ? c + 32 : c));
    return;
  }
  if (c < 0x10000) {
    const char16_t low = fold_tables().lower[c];
    if (low != kMultiUnitLower) {
      out.push_back(low);
      return;
    }
  }
  out += icu_case_map(c, false);
}

std::size_t lower_units(char32_t c, char16_t* out) {
  if (c < 0x80) {
    out[0] = static_cast<char16_t>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    return 1;
  }
  if (c < 0x10000) {
    const char16_t low = fold_tables().lower[c];
    if (low != kMultiUnitLower) {
      out[0] = low;
      return 1;
    }
  }
  const std::u16string mapped = icu_case_map(c, false);
  const std::size_t n = std::min<std::size_t>(mapped.size(), 8);
  std::copy_n(mapped.begin(), n, out);
  return n;
}

std::u16string lower_full(std::u16string_view units) {
  std::u16string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size();) {
    std::size_t w = 1;
    append_lower(out, decode_at(units, i, w));
    i += w;
  }
  return out;
}

bool is_nfkc(std::u16string_view units) {
  const UNormalizer2* n = nfkc_instance();
  if (n == nullptr) return true;
  bool ascii = true;
  for (const char16_t u : units) {
    if (u >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return true;
  UErrorCode status = U_ZERO_ERROR;
  const UBool yes = unorm2_isNormalized(n, reinterpret_cast<const UChar*>(units.data()),
                                        static_cast<int32_t>(units.size()), &status);
  return U_SUCCESS(status) && yes;
}

std::u16string nfkc(std::u16string_view units) {
  if (is_nfkc(units)) return std::u16string(units);
  const UNormalizer2* n = nfkc_instance();
  std::u16string out(units.size() + units.size() / 4 + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = unorm2_normalize(n, reinterpret_cast<const UChar*>(units.data()),
                                         static_cast<int32_t>(units.size()), reinterpret_cast<UChar*>(out.data()),
                                         static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(len), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return std::u16string(units);
    out.resize(static_cast<std::size_t>(len));
    return out;
  }
  return std::u16string(units);
}

bool is_white_space_unit(char16_t unit) { return text::is_white_space(unit); }

std::u16string_view trim_units(std::u16string_view units) {
  std::size_t b = 0;
  std::size_t e = units.size();
  while (b < e && is_white_space_unit(units[b])) ++b;
  while (e > b && is_white_space_unit(units[e - 1])) --e;
  return units.substr(b, e - b);
}

std::size_t find_ignore_case(std::u16string_view haystack, std::u16string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > haystack.size()) return std::u16string_view::npos;
  const char16_t first = fold_upper(needle[0]);
  const std::size_t last_start = haystack.size() - needle.size();
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (fold_upper(haystack[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && fold_upper(haystack[i + k]) == fold_upper(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::u16string_view::npos;
}

bool starts_with_ignore_case(std::u16string_view text, std::u16string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (fold_upper(text[i]) != fold_upper(prefix[i])) return false;
  }
  return true;
}

}  // namespace vantrell::search
