#include "core/config/ui_language.h"

#include <string>

#include "core/base/text.h"

namespace vantrell {

UiLanguage parse_ui_language(std::string_view text) {
  std::string s = text::ascii_lower(text::trim(text));
  if (s == "zh" || s == "zh-cn" || s == "chinese") return UiLanguage::Chinese;
  if (s == "en" || s == "en-us" || s == "english") return UiLanguage::English;
  return UiLanguage::System;
}

std::string_view ui_language_text(UiLanguage language) {
  switch (language) {
    case UiLanguage::Chinese: return "zh-CN";
    case UiLanguage::English: return "en";
    case UiLanguage::System: break;
  }
  return "system";
}

}  // namespace vantrell
