#include "core/base/ui_language.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(UiLanguage, PreferencesResolveThroughTheSystemsPrimaryLanguage) {
  constexpr std::uint16_t kChineseTaiwan = 0x0404;
  constexpr std::uint16_t kChineseChina = 0x0804;
  constexpr std::uint16_t kEnglishUs = 0x0409;
  constexpr std::uint16_t kJapanese = 0x0411;
  EXPECT_EQ(resolve_ui_language(kUiLanguageSystem, kChineseChina), kUiLanguageChinese);
  EXPECT_EQ(resolve_ui_language(kUiLanguageSystem, kChineseTaiwan), kUiLanguageChinese);
  EXPECT_EQ(resolve_ui_language(kUiLanguageSystem, kJapanese), kUiLanguageEnglish);
  EXPECT_EQ(resolve_ui_language(kUiLanguageEnglish, kChineseChina), kUiLanguageEnglish);
  EXPECT_EQ(resolve_ui_language(kUiLanguageChinese, kEnglishUs), kUiLanguageChinese);
  EXPECT_EQ(resolve_ui_language(7, kEnglishUs), kUiLanguageEnglish);

  EXPECT_EQ(apply_ui_language_preference(kUiLanguageSystem, kChineseChina), kUiLanguageChinese);
  EXPECT_EQ(ui_language_preference(), kUiLanguageSystem);
  EXPECT_EQ(ui_language(), kUiLanguageChinese);
  EXPECT_EQ(bilingual("中", "en"), "中");
  EXPECT_EQ(swap_ui_language(0), kUiLanguageChinese);
  EXPECT_EQ(effective_ui_language(kEnglishUs), kUiLanguageEnglish);  // an empty cell follows the system
  EXPECT_EQ(bilingual("中", "en"), "en");
}

}  // namespace
}  // namespace vantrell
