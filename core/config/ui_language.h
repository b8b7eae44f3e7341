#pragma once

#include <cstdint>
#include <string_view>

namespace vantrell {

// The interface language preference: follow the system, Chinese or English.
enum class UiLanguage : std::uint8_t { System = 0, Chinese = 1, English = 2 };

// Reads a language name from configuration or a request: after trimming and
// ASCII lower-casing, "zh", "zh-cn" and "chinese" are Chinese, "en", "en-us"
// and "english" English, anything else follows the system.
UiLanguage parse_ui_language(std::string_view text);

// The stored text of a preference: "system", "zh-CN" or "en".
std::string_view ui_language_text(UiLanguage language);

}  // namespace vantrell
