#include "core/base/ui_language.h"

#include <atomic>

namespace vantrell {

namespace {

std::atomic<std::uint8_t> g_preference{kUiLanguageSystem};
std::atomic<std::uint8_t> g_language{0};

constexpr std::uint16_t kLangPrimaryChinese = 4;

}  // namespace

std::uint8_t ui_language_preference() { return g_preference.load(); }
std::uint8_t ui_language() { return g_language.load(); }
void set_ui_language_preference(std::uint8_t preference) { g_preference.store(preference); }
std::uint8_t swap_ui_language(std::uint8_t language) { return g_language.exchange(language); }

std::uint8_t resolve_ui_language(std::uint8_t preference, std::uint16_t system_langid) {
  if (preference == kUiLanguageChinese || preference == kUiLanguageEnglish) return preference;
  return (system_langid & 0x3FF) == kLangPrimaryChinese ? kUiLanguageChinese : kUiLanguageEnglish;
}

std::uint8_t apply_ui_language_preference(std::uint8_t preference, std::uint16_t system_langid) {
  set_ui_language_preference(preference);
  const std::uint8_t language = resolve_ui_language(preference, system_langid);
  swap_ui_language(language);
  return language;
}

std::uint8_t effective_ui_language(std::uint16_t system_langid) {
  return resolve_ui_language(ui_language(), system_langid);
}

std::string_view bilingual(std::string_view chinese, std::string_view english) {
  return ui_language() == kUiLanguageChinese ? chinese : english;
}

}  // namespace vantrell
