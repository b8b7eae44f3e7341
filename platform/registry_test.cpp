#include "platform/registry.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"
#include "platform/win32_error.h"

namespace vantrell::platform {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(RegistryTest, ValuesAreSetReadAndDeleted) {
  Registry hive;
  EXPECT_EQ(hive.open_key(kRun).error(), kErrorFileNotFound);
  auto key = hive.create_key(kRun);
  ASSERT_TRUE(key.has_value());
  auto data = reg_sz_data("\"C:\\Apps\\Demo\\demo.exe\" --background");
  EXPECT_EQ(data.size(), (36u + 1u) * 2u);  // UTF-16 with its NUL
  EXPECT_EQ(hive.set_value(*key, "Wendlebrooks.Vantrell", kRegSz, data), 0u);
  auto stored = hive.value("software\\microsoft\\windows\\currentversion\\run", "WENDLEBROOKS.VANTRELL");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(reg_sz_text(*stored), std::optional<std::string>("\"C:\\Apps\\Demo\\demo.exe\" --background"));

  EXPECT_EQ(hive.delete_value(*key, "Wendlebrooks.Vantrell.Lisker"), kErrorFileNotFound);
  EXPECT_EQ(hive.delete_value(*key, "wendlebrooks.vantrell"), 0u);
  EXPECT_EQ(hive.query_value(*key, "Wendlebrooks.Vantrell").error(), kErrorFileNotFound);
  EXPECT_TRUE(hive.key_exists("Software\\Microsoft"));
  EXPECT_EQ(hive.open_key_count(), 1);
  EXPECT_EQ(hive.close_key(*key), 0u);
  EXPECT_EQ(hive.open_key_count(), 0);
  EXPECT_EQ(hive.set_value(*key, "x", kRegSz, data), kErrorInvalidHandle);
}

TEST(RegistryTest, FailuresCanBeProvoked) {
  Registry hive;
  hive.failures().fail_next(RegistryOp::CreateKey, kErrorAccessDenied);
  EXPECT_EQ(hive.create_key(kRun).error(), kErrorAccessDenied);
  auto key = hive.create_key(kRun);
  hive.failures().fail_next(RegistryOp::SetValue, kErrorAccessDenied);
  hive.failures().fail_next(RegistryOp::DeleteValue, kErrorAccessDenied);
  EXPECT_EQ(hive.set_value(*key, "v", kRegSz, reg_sz_data("x")), kErrorAccessDenied);
  EXPECT_EQ(hive.delete_value(*key, "v"), kErrorAccessDenied);
  EXPECT_FALSE(hive.value(kRun, "v").has_value());
}

TEST(RegistryTest, HiveFilePersistsAcrossRuns) {
  sim::TempFolder temp;
  const std::string file = temp / "profile/registry.json";
  {
    Registry hive(file);
    auto key = hive.create_key(kRun);
    ASSERT_EQ(hive.set_value(*key, "Name \"quoted\"\n", kRegSz, reg_sz_data("值 \\ x")), 0u);
    ASSERT_EQ(hive.set_value(*key, "bin", kRegBinary, std::vector<std::uint8_t>{0, 255, 7}), 0u);
  }
  Registry again(file);
  EXPECT_EQ(reg_sz_text(*again.value(kRun, "name \"QUOTED\"\n")), std::optional<std::string>("值 \\ x"));
  EXPECT_EQ(again.value(kRun, "bin")->data, (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_FALSE(again.set_aside_file().has_value());
}

TEST(RegistryTest, UnreadableHiveIsKeptAsideNotLost) {
  sim::TempFolder temp;
  const std::string file = temp / "registry.json";
  std::ofstream(file) << "{\"version\":1,\"keys\":[{\"path\":";
  Registry hive(file);
  EXPECT_FALSE(hive.key_exists(kRun));
  ASSERT_TRUE(hive.set_aside_file().has_value());
  std::ifstream kept(*hive.set_aside_file());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"version\":1,\"keys\":[{\"path\":");
  auto key = hive.create_key(kRun);
  EXPECT_EQ(hive.set_value(*key, "v", kRegSz, reg_sz_data("x")), 0u);
  EXPECT_TRUE(Registry(file).value(kRun, "v").has_value());
}

}  // namespace
}  // namespace vantrell::platform
