#include "platform/code_page.h"

#include <unicode/ucnv.h>

#include <string>

namespace vantrell::platform {

std::optional<std::u16string> multi_byte_to_wide(std::uint32_t code_page, std::string_view bytes) {
  std::string name = code_page == 65001 ? std::string("UTF-8") : "windows-" + std::to_string(code_page);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status) || converter == nullptr) return std::nullopt;
  if (bytes.empty()) {
    ucnv_close(converter);
    return std::u16string();
  }
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  status = U_ZERO_ERROR;
  int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                 static_cast<int32_t>(bytes.size()), &status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace vantrell::platform
