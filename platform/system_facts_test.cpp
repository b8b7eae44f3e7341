#include "platform/system_facts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/fs.h"

namespace vantrell::platform {
namespace {

TEST(SystemFactsTest, LocaleGivesLanguageAndCodePage) {
  struct Case {
    const char* locale;
    std::uint16_t langid;
    std::uint32_t code_page;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", 0x0804, 936}, {"zh_TW.UTF-8", 0x0404, 950}, {"zh", 0x0804, 936},
      {"en_US.UTF-8", 0x0409, 1252}, {"en_GB", 0x0809, 1252},     {"C", 0x0409, 1252},
      {"ja_JP.eucJP", 0x0411, 932},  {"zhx_YY", 0x0409, 1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(langid_from_locale(c.locale), c.langid);
    EXPECT_EQ(ansi_code_page_from_locale(c.locale), c.code_page);
  }
  EXPECT_EQ(primary_language(0x0804), kPrimaryLangChinese);
  EXPECT_EQ(primary_language(0x0404), kPrimaryLangChinese);
}

TEST(SystemFactsTest, SettableFactsAndProvokedFailures) {
  SystemFacts facts(SystemFacts::Options{});
  EXPECT_EQ(facts.known_folder_path(KnownFolder::Documents).error(), hresult_from_win32(kErrorFileNotFound));
  facts.set_known_folder(KnownFolder::Documents, "C:\\Users\\u\\Documents");
  EXPECT_EQ(facts.known_folder_path(KnownFolder::Documents).value(), "C:\\Users\\u\\Documents");
  facts.fail_known_folder(KnownFolder::Documents, kEFail);
  EXPECT_EQ(facts.known_folder_path(KnownFolder::Documents).error(), kEFail);
  facts.set_ui_language(0x0804);
  EXPECT_EQ(facts.ui_language(), 0x0804);
  facts.set_processor_count(0);
  EXPECT_EQ(facts.processor_count(), 1u);

  std::array<std::byte, 32> a{};
  std::array<std::byte, 32> b{};
  ASSERT_TRUE(facts.random_bytes(a).has_value());
  ASSERT_TRUE(facts.random_bytes(b).has_value());
  EXPECT_NE(a, b);
  facts.failures().fail_next(SystemOp::RandomBytes, kErrorGenFailure);
  EXPECT_EQ(facts.random_bytes(a).error().code, kErrorGenFailure);
}

TEST(SystemFactsTest, HostFactsSpellFoldersAsWindowsPaths) {
  FileSystem fs(FileSystem::Options{});
  SystemFacts facts(host_system_facts(fs));
  auto local = facts.known_folder_path(KnownFolder::LocalAppData);
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(local->starts_with("C:\\"));
  EXPECT_EQ(facts.environment().get("LOCALAPPDATA"), std::optional<std::string>(*local));
  EXPECT_TRUE(facts.environment().contains("COMPUTERNAME"));
  EXPECT_GE(facts.processor_count(), 1u);
}

TEST(CodePageTest, DecodesAnsiBytes) {
  EXPECT_EQ(multi_byte_to_wide(936, "\xD6\xD0\xCE\xC4"), std::optional<std::u16string>(u"中文"));
  EXPECT_EQ(multi_byte_to_wide(1252, "\x80"), std::optional<std::u16string>(u"€"));
  EXPECT_EQ(multi_byte_to_wide(65001, "\xE4\xB8\xAD"), std::optional<std::u16string>(u"中"));
  EXPECT_EQ(multi_byte_to_wide(65001, "a\xFF")->size(), 2u);  // replaced, not dropped
  EXPECT_EQ(multi_byte_to_wide(1, "x"), std::nullopt);
}

}  // namespace
}  // namespace vantrell::platform
