#include "core/menus/file_menu_config.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/clock.h"
#include "core/json/json_reader.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

constexpr std::string_view kConfig = "C:\\FileMenuConfig.json";
constexpr std::string_view kLegacy = "C:\\FileMenuCustomPaths.json";

class FileMenuConfigTest : public ::testing::Test {
 protected:
  platform::FileSystem& fs() { return drive_.fs(); }
  ConfigIo io() { return ConfigIo{fs(), clock_}; }
  void put(std::string_view path, std::string_view text) { ASSERT_TRUE(fs().write_file(path, text)); }
  std::string read(std::string_view path) { return fs().read_file(path).value_or("<missing>"); }
  Result<FileMenuConfig> load() { return load_file_menu_config(io(), kConfig, kLegacy); }
  json::Value stored() {
    auto parsed = json::json_from_slice(read(kConfig));
    EXPECT_TRUE(parsed) << read(kConfig);
    return parsed ? *parsed : json::Value();
  }
  std::vector<std::string> stored_keys() {
    std::vector<std::string> keys;
    const json::Value value = stored();
    for (const auto& m : value.as_object()->members()) keys.push_back(m.key);
    return keys;
  }

  platform::sim::TempDrive drive_;
  ManualClock clock_;
};

TEST_F(FileMenuConfigTest, FirstStartWritesDefaultsOnce) {
  auto config = load();
  ASSERT_TRUE(config) << config.error().to_string();
  EXPECT_EQ(*config, FileMenuConfig{});
  const std::vector<std::string> expected = {"PreferInternalBrowser", "ExpandOpenedFolder", "Files",
                                             "FileSortType",          "ShowType",           "ShowExtension",
                                             "FileSearchParttern",    "ShowHiddenFiles",    "SplitDirAndFile",
                                             "TopEdgeLine",           "TopEdgeLineDelay",   "KorvCustomPathsVersion"};
  EXPECT_EQ(stored_keys(), expected);
  EXPECT_EQ(*stored().find("KorvCustomPathsVersion")->as_u64(), 1u);
}

TEST_F(FileMenuConfigTest, LegacyFileIsTakenOverAsObjectOrPair) {
  for (std::string_view legacy : {std::string_view(R"({"lines":["C:\\Work","---"],"openedFolders":["D:\\Open"]})"),
                                  std::string_view(R"([["C:\\Work","---"],["D:\\Open"]])")}) {
    (void)fs().delete_file(kConfig);
    put(kLegacy, legacy);
    auto config = load();
    ASSERT_TRUE(config) << config.error().to_string();
    EXPECT_EQ(config->paths.lines, (std::vector<std::string>{"C:\\Work", "---"}));
    EXPECT_EQ(config->paths.opened_folders, std::vector<std::string>{"D:\\Open"});
    EXPECT_EQ(config->settings.files, "C:\\Work\r\n---");
    EXPECT_EQ(*stored().find("KorvOpenedFolders")->as_array(), json::Array{json::Value("D:\\Open")});
    EXPECT_EQ(*stored().find("KorvCustomPathsVersion")->as_u64(), 1u);
    EXPECT_EQ(read(kLegacy), legacy);
  }
}

TEST_F(FileMenuConfigTest, VersionOneIgnoresTheLegacyFileAndWritesNothing) {
  const std::string text = R"({"Files":"C:\\A","KorvCustomPathsVersion":1})";
  put(kConfig, text);
  put(kLegacy, R"({"lines":["C:\\Other"]})");
  auto config = load();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->paths.lines, std::vector<std::string>{"C:\\A"});
  EXPECT_EQ(read(kConfig), text);
}

TEST_F(FileMenuConfigTest, RefusedFilesNameTheirProblemAndStayUntouched) {
  struct Case {
    std::string name;
    std::string config;
    std::string legacy;
    std::string message;
  };
  const std::string bad_config = "配置 " + std::string(kConfig) + " 字段不兼容，未使用默认值：";
  const std::string bad_legacy = "配置 " + std::string(kLegacy) + " 字段不兼容，未使用默认值：";
  const std::vector<Case> cases = {
      {"version 2", R"({"KorvCustomPathsVersion":2})", "", "Unsupported file-menu storage version: 2"},
      {"text for a bool", R"({"ShowExtension":"yes","KorvCustomPathsVersion":1})", "", bad_config},
      {"negative version", R"({"KorvCustomPathsVersion":-1})", "", bad_config},
      {"fractional version", R"({"KorvCustomPathsVersion":1.5})", "", bad_config},
      {"root not an object", R"([1,2])", "", bad_config},
      {"one-element legacy array", "", R"([["C:\\A"]])", bad_legacy},
      {"malformed json", R"({"ShowType": )", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)fs().delete_file(kConfig);
    (void)fs().delete_file(kLegacy);
    if (!c.config.empty()) put(kConfig, c.config);
    if (!c.legacy.empty()) put(kLegacy, c.legacy);
    auto config = load();
    ASSERT_FALSE(config);
    if (!c.message.empty()) {
      EXPECT_TRUE(config.error().message.starts_with(c.message)) << config.error().message;
    }
    EXPECT_EQ(read(kConfig), c.config.empty() ? "<missing>" : c.config);
  }
}

TEST_F(FileMenuConfigTest, KeysInOtherCaseAndFilesLinesAreNormalised) {
  put(kConfig, R"({"showtype":"dir","Files":"  C:\\A  \r\n\r\nD:\\B","KorvCustomPathsVersion":1})");
  auto config = load();
  ASSERT_TRUE(config) << config.error().to_string();
  EXPECT_EQ(config->settings.show_type, "dir");
  EXPECT_EQ(config->paths.lines, (std::vector<std::string>{"C:\\A", "D:\\B"}));
  ASSERT_TRUE(save_file_menu_config(io(), config->paths, config->settings, kConfig));
  EXPECT_EQ(*stored().find("Files")->as_string(), "C:\\A\r\nD:\\B");
}

TEST_F(FileMenuConfigTest, SavingWithoutOpenedFoldersDropsTheStoredList) {
  put(kConfig, R"({"KorvCustomPathsVersion":1,"KorvOpenedFolders":["C:\\X"],"Extra":5})");
  auto config = load();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->paths.opened_folders, std::vector<std::string>{"C:\\X"});
  config->paths.opened_folders.clear();
  ASSERT_TRUE(save_file_menu_config(io(), config->paths, config->settings, kConfig));
  EXPECT_EQ(stored().find("KorvOpenedFolders"), nullptr);
  EXPECT_NE(stored().find("Extra"), nullptr);
}

TEST_F(FileMenuConfigTest, FailedSaveKeepsThePreviousFile) {
  const std::string text = R"({"Files":"C:\\A","KorvCustomPathsVersion":1})";
  put(kConfig, text);
  FileMenuPaths paths;
  paths.lines = {"C:\\B"};
  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  EXPECT_FALSE(save_file_menu_config(io(), paths, FileMenuSettings{}, kConfig));
  EXPECT_EQ(read(kConfig), text);
}

}  // namespace
}  // namespace vantrell
