#include "core/config/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/config/config_test_fixture.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using testing::ConfigDesktopTest;

const std::string kConfigs = "C:\\Data\\Configs";
const std::string kClip = kConfigs + "\\ClipConfig.json";
const std::string kUser = kConfigs + "\\UserConfig.json";
const std::string kPlain = kConfigs + "\\vant-rell-ui-preferences.json";
const std::string kBom = "\xEF\xBB\xBF";

json::Value J(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

class ConfigFileTest : public ConfigDesktopTest {
 protected:
  Status save(const std::string& path, std::string_view json) { return save_settings_file(io(), path, J(json)); }
  Status save_batch(const std::vector<ConfigFileEntry>& entries) { return update_config_files(io(), entries); }
  // Only the target files remain: no temporary file was left behind.
  void expect_no_temp_files() {
    for (const std::string& name : names_in(kConfigs)) EXPECT_FALSE(name.starts_with(".tmp")) << name;
  }
};

// ---- reading -------------------------------------------------------------------

TEST_F(ConfigFileTest, ReadMissingBrokenAndUnreadableFiles) {
  auto missing = read_config_file(fs(), kClip);
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
  auto missing_folder = read_config_file(fs(), "C:\\Nowhere\\x\\ClipConfig.json");
  ASSERT_TRUE(missing_folder);
  EXPECT_FALSE(*missing_folder);

  for (std::string_view bytes : {std::string_view(""), std::string_view(kBom), std::string_view("{\"a\":1,}")}) {
    write(kClip, bytes);
    auto broken = read_config_file(fs(), kClip);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with("配置 " + kClip + " JSON 无效，未使用默认值："))
        << broken.error().message;
    EXPECT_NE(broken.error().message.find("line 1 column"), std::string::npos) << broken.error().message;
  }

  write(kClip, kBom + "[1, 2]");
  auto with_bom = read_config_file(fs(), kClip);
  ASSERT_TRUE(with_bom);
  EXPECT_EQ(json::json_to_vec(**with_bom), "[1,2]");

  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  auto unreadable = read_config_file(fs(), kClip);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().message,
            "读取配置 " + kClip + " 失败：" + platform::win32_error_text(platform::kErrorAccessDenied));
}

// ---- writing one file ----------------------------------------------------------------

TEST_F(ConfigFileTest, WritesPrettyJsonIntoANewFolderWithNormalAttributes) {
  ASSERT_TRUE(save(kPlain, R"({"closeBehavior":"MinimizeToTray","recentColors":[],"nested":{},"t":"é/"})"));
  EXPECT_EQ(read(kPlain),
            "{\n  \"closeBehavior\": \"MinimizeToTray\",\n  \"recentColors\": [],\n  \"nested\": {},\n  \"t\": \"é/\"\n}");
  auto info = fs().info(kPlain);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->attributes & platform::kAttrTemporary, 0u);
  expect_no_temp_files();
}

TEST_F(ConfigFileTest, FilesNotSharedWithTheEarlierEditionAreReplacedWhole) {
  write(kPlain, kBom + "{ not json");
  ASSERT_TRUE(save(kPlain, R"({"showTrayIcon":true})"));
  EXPECT_EQ(read(kPlain), "{\n  \"showTrayIcon\": true\n}");
}

TEST_F(ConfigFileTest, SharedFilesKeepTheirByteOrderMarkAndUnknownKeys) {
  write(kClip, kBom + R"({"MaxItemSize": 100, "Unknown": [1.50, null], "DismissBehavior": 1})");
  ASSERT_TRUE(save(kClip, R"({"maxItemSize":300,"dismissBehavior":"Fold","copyToastPlacement":"TopRight"})"));
  EXPECT_EQ(read(kClip), kBom +
                             "{\n  \"MaxItemSize\": 300,\n  \"Unknown\": [\n    1.50,\n    null\n  ],\n"
                             "  \"DismissBehavior\": 2,\n  \"CopyToastPlacement\": \"TopRight\"\n}");

  // A new shared file gets no byte order mark.
  const std::string user = kUser;
  ASSERT_TRUE(save(user, R"({"SaveReOpenHistory":true})"));
  EXPECT_FALSE(read(user).starts_with(kBom));
}

TEST_F(ConfigFileTest, SharedFileThatIsNotAnObjectIsNotOverwritten) {
  write(kClip, "[1,2]");
  auto refused = save(kClip, R"({"maxItemSize":1})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "配置 " + kClip + " 必须是对象，原内容未覆盖。");
  EXPECT_EQ(read(kClip), "[1,2]");
  expect_no_temp_files();

  write(kUser, "{broken");
  auto broken = save(kUser, R"({"A":1})");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().message.starts_with("配置 " + kUser + " JSON 无效，未使用默认值：")) << broken.error().message;
  EXPECT_EQ(read(kUser), "{broken");

  // The same value into a file that does not exist yet is written as it is.
  const std::string fresh = kConfigs + "\\clipconfig.JSON";
  ASSERT_TRUE(fs().delete_file(kClip));
  ASSERT_TRUE(save(fresh, "[1,2]"));
  EXPECT_EQ(read(fresh), "[\n  1,\n  2\n]");
}

TEST_F(ConfigFileTest, DuplicateKeysUpToCaseAreRefusedAndTheFileStaysUntouched) {
  const std::string stored = R"({"MaxItemSize": 1, "maxitemsize": 2})";
  write(kClip, stored);
  auto refused = save(kClip, R"({"maxItemSize":5})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "配置字段 maxItemSize 有重复新旧/大小写名称。");
  EXPECT_EQ(read(kClip), stored);

  const std::string menu = kConfigs + "\\FileMenuConfig.json";
  write(menu, R"({"Files": ""})");
  auto twice = save(menu, R"({"KorvOpenedFolders":[],"korvopenedfolders":[]})");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message, "配置字段 KorvOpenedFolders 有重复大小写名称。");
  EXPECT_EQ(read(menu), R"({"Files": ""})");
  expect_no_temp_files();
}

TEST_F(ConfigFileTest, FileRules) {
  write(kClip, R"({"maxItemSize":1,"clipMonitorOn":true})");
  ASSERT_TRUE(save(kClip, R"({"ClipMonitorOn":false,"maxItemSize":2})"));
  EXPECT_EQ(read(kClip), "{\n  \"maxItemSize\": 2\n}");

  const std::string menu = kConfigs + "\\FileMenuConfig.json";
  write(menu, R"({"Files":"a","KorvOpenedFolders":["C:\\x"]})");
  ASSERT_TRUE(save(menu, R"({"Files":"b"})"));
  EXPECT_EQ(read(menu), "{\n  \"Files\": \"b\"\n}");

  const std::string global = kConfigs + "\\GlobalConfig.json";
  write(global, R"({"UiThemeMode":"Auto","FontForeground":"#1"})");
  ASSERT_TRUE(save(global, R"({"FontForegroundColor":"#2","WindowBackgroundColor":"#3"})"));
  EXPECT_EQ(read(global),
            "{\n  \"UiThemeMode\": \"Auto\",\n  \"WindowBackground\": \"#3\",\n  \"FontForeground\": \"#2\"\n}");
}

// ---- batches ------------------------------------------------------------------------

TEST_F(ConfigFileTest, FailedSecondReplacementRestoresTheFirstFile) {
  const std::string first_bytes = kBom + R"({"MaxItemSize": 1})";
  write(kClip, first_bytes);
  write(kUser, R"({"SaveReOpenHistory": true})");
  ASSERT_TRUE(fs().set_attributes(kUser, platform::kAttrReadonly));

  auto failed = save_batch({{kClip, J(R"({"maxItemSize":2})")}, {kUser, J(R"({"SaveReOpenHistory":false})")}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "保存 " + kUser + " 失败: failed to persist temporary file: " +
                                        platform::win32_error_text(platform::kErrorAccessDenied));
  EXPECT_EQ(read(kClip), first_bytes);
  EXPECT_EQ(read(kUser), R"({"SaveReOpenHistory": true})");
  EXPECT_EQ(clock_.sleeps, 8);  // nine attempts
  expect_no_temp_files();
}

TEST_F(ConfigFileTest, FailedBatchRemovesAFileThatDidNotExist) {
  write(kUser, R"({"A": 1})");
  ASSERT_TRUE(fs().set_attributes(kUser, platform::kAttrReadonly));
  auto failed = save_batch({{kClip, J(R"({"maxItemSize":2})")}, {kUser, J(R"({"A":2})")}});
  ASSERT_FALSE(failed);
  EXPECT_FALSE(exists(kClip));
  expect_no_temp_files();
}

TEST_F(ConfigFileTest, FailedRestorationIsNamedInTheError) {
  write(kUser, R"({"A": 1})");
  ASSERT_TRUE(fs().set_attributes(kUser, platform::kAttrReadonly));
  fs().failures().fail_next(platform::FsOp::DeleteFile, platform::kErrorSharingViolation);
  auto failed = save_batch({{kClip, J(R"({"maxItemSize":2})")}, {kUser, J(R"({"A":2})")}});
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.ends_with(
      "; 恢复 " + kClip + " 失败: " + platform::win32_error_text(platform::kErrorSharingViolation)))
      << failed.error().message;
}

TEST_F(ConfigFileTest, PreparationErrorTouchesNothing) {
  write(kClip, R"({"MaxItemSize": 1})");
  write(kUser, "[]");
  auto failed = save_batch({{kClip, J(R"({"maxItemSize":2})")}, {kUser, J(R"({"A":2})")}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(read(kClip), R"({"MaxItemSize": 1})");
  expect_no_temp_files();
  EXPECT_TRUE(save_batch({}));
}

TEST_F(ConfigFileTest, TargetHeldOpenBrieflyIsStillReplaced) {
  write(kPlain, "{}");
  platform::OpenRequest hold{kPlain, platform::kGenericRead, platform::kFileShareRead, platform::Disposition::OpenExisting, 0};
  auto held = fs().open(hold);
  ASSERT_TRUE(held);
  clock_.on_sleep = [&](int sleeps) {
    if (sleeps == 3) held->reset();
  };
  ASSERT_TRUE(save(kPlain, R"({"a":1})"));
  EXPECT_EQ(clock_.sleeps, 3);
  EXPECT_EQ(read(kPlain), "{\n  \"a\": 1\n}");
}

TEST_F(ConfigFileTest, WritesHoldTheConfigurationLock) {
  write(kPlain, "{}");
  platform::OpenRequest hold{kPlain, platform::kGenericRead, platform::kFileShareRead, platform::Disposition::OpenExisting, 0};
  auto held = fs().open(hold);
  ASSERT_TRUE(held);
  bool other_thread_got_lock = true;
  clock_.on_sleep = [&](int) {
    std::thread([&] {
      other_thread_got_lock = config_write_lock().try_lock();
      if (other_thread_got_lock) config_write_lock().unlock();
    }).join();
    held->reset();
  };
  ASSERT_TRUE(save(kPlain, R"({"a":1})"));
  EXPECT_FALSE(other_thread_got_lock);

  // The lock is recursive: a request that holds it may save.
  std::lock_guard again(config_write_lock());
  EXPECT_TRUE(save(kPlain, "{}"));
}

}  // namespace
}  // namespace vantrell
