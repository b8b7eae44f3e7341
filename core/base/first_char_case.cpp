#include "core/base/first_char_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/base/text.h"

namespace vantrell::text {
namespace {

std::string map_first_char(std::string_view text, bool upper) {
  if (text.empty()) return {};
  std::size_t length = 0;
  // An invalid first byte is left as it is.
  if (!decode_utf8_at(text, length)) return std::string(text);
  icu::UnicodeString first = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(length)));
  if (upper) {
    first.toUpper(icu::Locale::getRoot());
  } else {
    first.toLower(icu::Locale::getRoot());
  }
  std::string out;
  first.toUTF8String(out);
  out.append(text.substr(length));
  return out;
}

}  // namespace

std::string upper_first_char(std::string_view text) { return map_first_char(text, true); }
std::string lower_first_char(std::string_view text) { return map_first_char(text, false); }

}  // namespace vantrell::text
