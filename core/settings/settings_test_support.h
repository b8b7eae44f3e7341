#pragma once

// Shared by the tests of this folder: a temporary drive holding a
// configuration folder, and snapshots of its files' bytes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "core/config/config_file.h"
#include "core/config/config_test_fixture.h"
#include "platform/sim/temp_drive.h"

namespace vantrell::testing {

inline const std::string kConfigFolder = "C:\\Data\\Configs";

class SettingsFolderTest : public ::testing::Test {
 protected:
  SettingsFolderTest() { EXPECT_TRUE(fs().create_directory_all(kConfigFolder)); }

  platform::FileSystem& fs() { return drive_.fs(); }
  ConfigIo io() { return {fs(), clock_}; }
  static std::string path_of(std::string_view name) { return kConfigFolder + "\\" + std::string(name); }

  void write(std::string_view name, std::string_view bytes) { ASSERT_TRUE(fs().write_file(path_of(name), bytes)); }
  std::string read(std::string_view name) {
    auto bytes = fs().read_file(path_of(name));
    return bytes ? *bytes : std::string("<missing>");
  }
  // Every file of the configuration folder with its bytes.
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> out;
    if (auto entries = fs().list_directory(kConfigFolder)) {
      for (const auto& e : *entries) out[e.name] = read(e.name);
    }
    return out;
  }

  platform::sim::TempDrive drive_;
  InstantClock clock_;
};

}  // namespace vantrell::testing
