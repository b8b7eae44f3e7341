#pragma once

#include <cstdint>
#include <string_view>

// The two process-wide language cells every bilingual text reads. The
// preference is what the user chose: 0 follow the system, 1 Chinese,
// 2 English. The effective language is always 1 or 2; it is replaced with
// one atomic swap so readers on any thread see either the old or the new
// value, never a mix.
namespace vantrell {

inline constexpr std::uint8_t kUiLanguageSystem = 0;
inline constexpr std::uint8_t kUiLanguageChinese = 1;
inline constexpr std::uint8_t kUiLanguageEnglish = 2;

std::uint8_t ui_language_preference();
// The effective language; 0 until the start-up sequence first stores one.
std::uint8_t ui_language();
void set_ui_language_preference(std::uint8_t preference);
// Stores the effective language and returns the previous one.
std::uint8_t swap_ui_language(std::uint8_t language);

// The effective language for a preference: 1 and 2 stand; anything else
// follows the system, Chinese when the primary language of the system's UI
// language id is Chinese (primary id 4).
std::uint8_t resolve_ui_language(std::uint8_t preference, std::uint16_t system_langid);

// Stores the preference and its effective language in the two cells and
// returns the effective language.
std::uint8_t apply_ui_language_preference(std::uint8_t preference, std::uint16_t system_langid);

// The effective language, with a cell that holds neither 1 nor 2 resolved
// through the system's language.
std::uint8_t effective_ui_language(std::uint16_t system_langid);

// The Chinese or the English half of a bilingual text, by the effective
// language (English while no language is stored).
std::string_view bilingual(std::string_view chinese, std::string_view english);

}  // namespace vantrell
