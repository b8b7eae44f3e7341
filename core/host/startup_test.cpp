#include "core/host/startup.h"

#include <gtest/gtest.h>

#include "core/host/host_test_desktop.h"

namespace vantrell {
namespace {

class StartupRegistrationTest : public testing::HostDesktopTest {
 protected:
  void sync(bool enabled) {
    sync_startup_registration({*sim_.desktop.registry, *sim_.desktop.processes, environment(),
                               [this] { return headless; }},
                              enabled);
  }
  std::optional<std::string> value(std::string_view name) {
    auto stored = sim_.desktop.registry->value(kStartupRunKey, name);
    if (!stored) return std::nullopt;
    return platform::reg_sz_text(*stored);
  }
  void put(std::string_view name, std::string_view data) {
    auto key = sim_.desktop.registry->create_key(kStartupRunKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(write_startup_value(*sim_.desktop.registry, *key, name, data));
    sim_.desktop.registry->close_key(*key);
  }
  std::vector<std::string> warnings() { return logged("Failed to sync Windows startup registration: "); }

  bool headless = false;
};

TEST_F(StartupRegistrationTest, EnablingWritesTheQuotedPathAndRemovesTheLegacyValue) {
  put(kLegacyStartupValueName, "old");
  sync(true);
  sync(true);
  EXPECT_EQ(value(kStartupValueName), "\"C:\\Program Files\\Vantrell\\vantrell.exe\" --background");
  EXPECT_EQ(value(kLegacyStartupValueName), std::nullopt);
  EXPECT_EQ(sim_.desktop.registry->open_key_count(), 0);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(StartupRegistrationTest, DisablingRemovesBothValuesQuietly) {
  sync(false);
  EXPECT_TRUE(warnings().empty());
  put(kStartupValueName, "x");
  put(kLegacyStartupValueName, "y");
  sync(false);
  EXPECT_EQ(value(kStartupValueName), std::nullopt);
  EXPECT_EQ(value(kLegacyStartupValueName), std::nullopt);
}

TEST_F(StartupRegistrationTest, HeadlessAndIsolatedRunsTouchNothing) {
  headless = true;
  sync(true);
  headless = false;
  environment().set("VANTRELL_DRAV_ISOLATED", "1");
  sync(true);
  EXPECT_FALSE(sim_.desktop.registry->key_exists(kStartupRunKey));
  environment().set("VANTRELL_DRAV_ISOLATED", "true");
  sync(true);
  EXPECT_TRUE(value(kStartupValueName).has_value());
}

TEST_F(StartupRegistrationTest, FailuresEndInOneWarning) {
  auto& failures = sim_.desktop.registry->failures();
  put(kStartupValueName, "x");
  failures.fail_next(platform::RegistryOp::DeleteValue, platform::kErrorAccessDenied, 2);
  sync(false);
  auto lines = warnings();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Cannot remove legacy startup value Wendlebrooks.Vantrell.Lisker: RegDeleteValueW failed: 5"
                          "; Cannot remove startup value Wendlebrooks.Vantrell: RegDeleteValueW failed: 5"),
            std::string::npos)
      << lines[0];

  // The legacy value that cannot be removed leaves the autostart value as it was.
  failures.fail_next(platform::RegistryOp::DeleteValue, platform::kErrorAccessDenied);
  sync(true);
  EXPECT_EQ(value(kStartupValueName), "x");

  failures.fail_next(platform::RegistryOp::CreateKey, platform::kErrorAccessDenied);
  sync(true);
  EXPECT_EQ(warnings().size(), 3u);
  EXPECT_NE(warnings().back().find("Cannot open startup registry key: 5"), std::string::npos);
}

}  // namespace
}  // namespace vantrell
