#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrell::platform {

// MultiByteToWideChar without flags: `bytes` in `code_page` (1252, 936, 950,
// 932, 949, 1251, 65001, ...) to UTF-16; bytes that do not decode become
// replacement characters. Nothing when the code page is not known.
std::optional<std::u16string> multi_byte_to_wide(std::uint32_t code_page, std::string_view bytes);

}  // namespace vantrell::platform
