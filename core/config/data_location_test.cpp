#include "core/config/data_location.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config/config_test_fixture.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

using testing::ConfigDesktopTest;

const std::string kLocal = "C:\\Users\\tester\\AppData\\Local";
const std::string kDefaultRoot = kLocal + "\\HalvorstenLisker";
const std::string kConfigFile = kDefaultRoot + "\\application-data-root.json";
const std::string kEarlierBase = kLocal + "\\Halvorsten";
const std::string kAbsoluteError = "数据文件夹必须是有效的绝对路径。";
const std::string kInvalidFolder = "无效的数据文件夹路径。";

class DataLocationTest : public ConfigDesktopTest {
 protected:
  DataLocationContext context() {
    return data_location_from_environment(system(), *sim_.desktop.processes);
  }
  void set_env(const char* name, const char* value) { ASSERT_TRUE(system().environment().set(name, value)); }
  void make_database(const std::string& folder) { write(folder + "\\userdata.db", "db"); }

  std::string resolve_root() {
    auto paths = resolve_startup_data_root(location_io());
    return paths ? paths->root : "error: " + paths.error().message;
  }
  std::string validate(std::string_view candidate) {
    auto valid = validate_data_folder(fs(), context(), candidate);
    return valid ? *valid : "error: " + valid.error().message;
  }
};

// ---- choosing the root at start-up ---------------------------------------------------

TEST_F(DataLocationTest, ContextFromTheEnvironment) {
  set_env("HALVORSTEN_LISKER_DATA_ROOT", "  C:\\Override  ");
  DataLocationContext c = context();
  EXPECT_EQ(c.default_root, kDefaultRoot);
  EXPECT_EQ(c.program_folder, "C:\\Program Files\\Vantrell");
  EXPECT_EQ(c.env_override, "C:\\Override");
  EXPECT_FALSE(c.legacy_probe);
  EXPECT_FALSE(c.isolated);
  set_env("HALVORSTEN_LISKER_DATA_ROOT", " \t ");
  EXPECT_FALSE(context().env_override);
}

TEST_F(DataLocationTest, FirstStartChoosesTheDefaultAndRecordsIt) {
  EXPECT_EQ(resolve_root(), kDefaultRoot);
  EXPECT_EQ(read(kConfigFile), "{\n  \"dataRoot\": \"" + std::string("C:\\\\Users\\\\tester\\\\AppData\\\\Local\\\\HalvorstenLisker") +
                                   "\",\n  \"useDefault\": true\n}");
  // The second start reads the file and writes nothing.
  write(kConfigFile, "\xEF\xBB\xBF{\"dataRoot\": \"C:\\\\Chosen\"}");
  EXPECT_EQ(resolve_root(), "C:\\Chosen");
  EXPECT_EQ(read(kConfigFile), "\xEF\xBB\xBF{\"dataRoot\": \"C:\\\\Chosen\"}");
}

TEST_F(DataLocationTest, EnvironmentOverridesTheFile) {
  write(kConfigFile, R"({"dataRoot":"C:\\Chosen"})");
  set_env("HALVORSTEN_LISKER_DATA_ROOT", "C:\\Env\\Root\\");
  EXPECT_EQ(resolve_root(), "C:\\Env\\Root");
  set_env("HALVORSTEN_LISKER_DATA_ROOT", "   ");
  EXPECT_EQ(resolve_root(), "C:\\Chosen");
  set_env("HALVORSTEN_LISKER_DATA_ROOT", "relative\\root");
  EXPECT_EQ(resolve_root(), "error: " + kAbsoluteError);
  EXPECT_EQ(read(kConfigFile), R"({"dataRoot":"C:\\Chosen"})");
}

TEST_F(DataLocationTest, FirstStartTakesTheEarlierEditionsRoot) {
  const std::string earlier = "C:\\Old\\Data";
  make_database(earlier);
  set_env("HALVORSTEN_DATA_ROOT", "C:\\Old\\Data\\.\\");
  EXPECT_EQ(resolve_root(), earlier);
  auto stored = read_data_root_config(fs(), context());
  ASSERT_TRUE(stored);
  ASSERT_TRUE(*stored);
  EXPECT_EQ(**stored, (DataRootConfig{earlier, false}));
}

TEST_F(DataLocationTest, EarlierRootNamedByTheVariableMustHoldTheDatabase) {
  make_database(kEarlierBase + "\\userdata");  // never reached: the variable decides alone
  set_env("HALVORSTEN_DATA_ROOT", "C:\\Empty");
  EXPECT_EQ(resolve_root(),
            "error: HALVORSTEN_DATA_ROOT 指定的旧版数据目录不可用：没有 userdata.db 文件。请修复路径或清除该环境变量后重试。");
  set_env("HALVORSTEN_DATA_ROOT", "Old");
  EXPECT_EQ(resolve_root(),
            "error: HALVORSTEN_DATA_ROOT 指定的旧版数据目录不可用：必须是绝对路径。请修复路径或清除该环境变量后重试。");
  EXPECT_FALSE(exists(kConfigFile));
}

TEST_F(DataLocationTest, EarlierSearchOrder) {
  // The earlier edition's own file names a folder without a database: the
  // search goes on with Documents, then its default folder.
  write(kEarlierBase + "\\application-data-root.json", R"({"DataRoot":"C:\\Nothing"})");
  make_database(kEarlierBase + "\\userdata");
  EXPECT_EQ(resolve_root(), kEarlierBase + "\\userdata");

  ASSERT_TRUE(fs().delete_file(kConfigFile));
  make_database("C:\\Users\\tester\\Documents\\Tovrask\\Morvend");
  EXPECT_EQ(resolve_root(), "C:\\Users\\tester\\Documents\\Tovrask\\Morvend");

  // A database that is a folder does not count.
  ASSERT_TRUE(fs().delete_file(kConfigFile));
  ASSERT_TRUE(fs().create_directory_all("C:\\Folder\\userdata.db"));
  write(kEarlierBase + "\\application-data-root.json", R"({"path":"C:\\Folder"})");
  EXPECT_EQ(resolve_root(), "C:\\Users\\tester\\Documents\\Tovrask\\Morvend");

  ASSERT_TRUE(fs().delete_file(kConfigFile));
  write(kEarlierBase + "\\application-data-root.json", R"({"dataRoot":7,"path":"C:\\Folder"})");
  EXPECT_EQ(resolve_root(), "error: 旧版数据位置配置 " + kEarlierBase + "\\application-data-root.json 缺少有效路径。");
  write(kEarlierBase + "\\application-data-root.json", R"({"dataRoot":"Folder"})");
  EXPECT_EQ(resolve_root(), "error: 旧版数据位置配置必须是绝对路径。");
  write(kEarlierBase + "\\application-data-root.json", "{");
  EXPECT_TRUE(resolve_root().starts_with("error: 读取旧版数据位置配置 " + kEarlierBase + "\\application-data-root.json 失败: "));

  ASSERT_TRUE(fs().delete_file(kEarlierBase + "\\application-data-root.json"));
  system().fail_known_folder(platform::KnownFolder::Documents, platform::kEFail);
  EXPECT_TRUE(resolve_root().starts_with("error: 无法读取 Windows 文档目录: ")) << resolve_root();
}

TEST_F(DataLocationTest, WithoutLocalAppData) {
  system().environment().remove("LOCALAPPDATA");
  EXPECT_EQ(resolve_root(), "error: LOCALAPPDATA is not set");
  set_env("HALVORSTEN_LISKER_DATA_ROOT", "C:\\Env");
  EXPECT_EQ(resolve_root(), "C:\\Env");
}

// ---- application-data-root.json ---------------------------------------------------------

TEST_F(DataLocationTest, ReadingTheConfiguration) {
  struct Case {
    std::string content;
    std::string expected;  // path|use_default, or the error
  };
  const Case cases[] = {
      {R"({"dataRoot":"  C:\\A  ","Other":1})", "C:\\A|0"},
      {"\xEF\xBB\xBF" R"({"DataRoot":"C:\\A"})", "C:\\A|0"},
      {R"({"path":"C:\\A","useDefault":false})", "C:\\A|0"},
      {R"({"dataRoot":7,"path":"C:\\A"})", "数据位置配置缺少有效路径；请修复配置后重试。"},
      {R"({"dataRoot":"   "})", "数据位置配置缺少有效路径；请修复配置后重试。"},
      {R"(["C:\\A"])", "数据位置配置缺少有效路径；请修复配置后重试。"},
      {R"({"dataRoot":"C:\\A","useDefault":"yes"})", "数据位置配置的默认目录标记无效。"},
      {R"({"dataRoot":"C:\\A","useDefault":true})", "数据位置配置的默认目录路径不一致。"},
      {R"({"dataRoot":"c:\\users\\TESTER\\AppData\\Local\\HalvorstenLisker\\\\","useDefault":true})",
       "c:\\users\\TESTER\\AppData\\Local\\HalvorstenLisker\\\\|1"},
  };
  for (const Case& c : cases) {
    write(kConfigFile, c.content);
    auto config = read_data_root_config(fs(), context());
    std::string got = !config ? config.error().message
                              : (*config ? (*config)->path + "|" + ((*config)->use_default ? "1" : "0") : "absent");
    EXPECT_EQ(got, c.expected) << c.content;
  }

  write(kConfigFile, "{");
  auto invalid = read_data_root_config(fs(), context());
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(invalid.error().message.starts_with("数据位置配置无效: ")) << invalid.error().message;

  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  auto unreadable = read_data_root_config(fs(), context());
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().message, "读取数据位置配置 " + kConfigFile + " 失败: " +
                                            platform::win32_error_text(platform::kErrorAccessDenied));

  DataLocationContext no_local = context();
  no_local.default_root.reset();
  EXPECT_EQ(read_data_root_config(fs(), no_local).error().message, "LOCALAPPDATA is not set");
}

TEST_F(DataLocationTest, DefaultRootComparedIgnoringCaseAndTrailingSeparators) {
  // The file lives in the context's default folder, whichever spelling it uses.
  DataLocationContext c = context();
  c.default_root = "C:\\Cfg";
  write("C:\\Cfg\\application-data-root.json", R"({"dataRoot":"c:\\CFG\\","useDefault":true})");
  auto config = read_data_root_config(fs(), c);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_TRUE((*config)->use_default);
  write("C:\\Cfg\\application-data-root.json", R"({"dataRoot":"C:\\Cfg2","useDefault":true})");
  EXPECT_EQ(read_data_root_config(fs(), c).error().message, "数据位置配置的默认目录路径不一致。");
}

// ---- validation ---------------------------------------------------------------------------

TEST_F(DataLocationTest, ValidationMessages) {
  ASSERT_TRUE(fs().create_directory_all("C:\\Data"));
  struct Case {
    std::string_view candidate;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Data\\.\\x\\..\\y", "C:\\Data\\y"},
      {"C:\\Not\\There\\Yet\\Deep", "C:\\Not\\There\\Yet\\Deep"},
      {"c:/data/", "c:\\data"},
      {"C:\\", "C:\\"},
      {"\\\\?\\C:\\..", "error: " + kInvalidFolder},
      {"\\\\?\\C:\\Data\\..\\x", "\\\\?\\C:\\x"},
      {"Data", "error: " + kAbsoluteError},
      {"C:Data", "error: " + kAbsoluteError},
      {"\\Data", "error: " + kAbsoluteError},
      {std::string_view("C:\\Da\0ta", 8), "error: " + kAbsoluteError},
      {"D:\\Unmapped", "error: " + kInvalidFolder},
      {"C:\\Old\\HALVORSTENQX", "error: 不能把 Vantrell 数据目录设为 DRAV HalvorstenQx 的数据目录。"},
      {"C:\\old\\halvorstenqx\\sub", "error: 不能把 Vantrell 数据目录设为 DRAV HalvorstenQx 的数据目录。"},
      {"C:\\old\\halvorstenqx2", "C:\\old\\halvorstenqx2"},
      {"C:\\Program Files\\Vantrell", "error: 数据文件夹不能使用程序所在目录或其子目录。"},
      {"c:\\program files\\vantrell\\data", "error: 数据文件夹不能使用程序所在目录或其子目录。"},
      {"C:\\Program Files\\Vantrell2", "C:\\Program Files\\Vantrell2"},
  };
  for (const Case& c : cases) EXPECT_EQ(validate(c.candidate), c.expected) << c.candidate;
  EXPECT_FALSE(exists("C:\\Not")) << "validation creates nothing";

  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  EXPECT_EQ(validate("C:\\Data"),
            "error: 无法读取数据文件夹 C:\\Data: " + platform::win32_error_text(platform::kErrorAccessDenied));
}

TEST_F(DataLocationTest, SameDataFolder) {
  ASSERT_TRUE(fs().create_directory_all("C:\\Data\\Sub"));
  EXPECT_TRUE(is_same_data_folder(fs(), context(), "C:\\Data", "c:\\DATA\\"));
  EXPECT_TRUE(is_same_data_folder(fs(), context(), "C:\\Data\\Sub\\..", "C:/data"));
  EXPECT_TRUE(is_same_data_folder(fs(), context(), "C:\\New\\X", "c:\\new\\x"));
  EXPECT_FALSE(is_same_data_folder(fs(), context(), "C:\\Data", "C:\\Data\\Sub"));
  EXPECT_FALSE(is_same_data_folder(fs(), context(), "Data", "Data"));
}

TEST_F(DataLocationTest, PathTexts) {
  EXPECT_EQ(comparable_path_text("\\\\?\\C:\\Data\\"), "c:\\data");
  EXPECT_EQ(comparable_path_text("C:/Data//"), "c:\\data");
  EXPECT_EQ(comparable_path_text("C:\\"), "c:");
  EXPECT_TRUE(is_same_or_inside("C:\\a\\b", "c:\\A"));
  EXPECT_TRUE(is_same_or_inside("C:\\a", "c:\\A\\"));
  EXPECT_FALSE(is_same_or_inside("C:\\ab", "C:\\a"));
}

// ---- writing the choice ----------------------------------------------------------------

TEST_F(DataLocationTest, WritingAFolderCreatesAndProbesIt) {
  ASSERT_TRUE(write_data_root_config(location_io(), context(), std::string("C:\\New\\Root\\")));
  EXPECT_TRUE(exists("C:\\New\\Root"));
  EXPECT_TRUE(names_in("C:\\New\\Root").empty()) << "the writability probe leaves nothing";
  EXPECT_EQ(read(kConfigFile), "{\n  \"dataRoot\": \"C:\\\\New\\\\Root\"\n}");

  ASSERT_TRUE(write_data_root_config(location_io(), context(), std::nullopt));
  EXPECT_EQ(read(kConfigFile), "{\n  \"dataRoot\": \"C:\\\\Users\\\\tester\\\\AppData\\\\Local\\\\HalvorstenLisker\",\n"
                               "  \"useDefault\": true\n}");
  EXPECT_TRUE(exists("C:\\New\\Root")) << "the previous folder stays";

  auto refused = write_data_root_config(location_io(), context(), std::string("relative"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, kAbsoluteError);

  fs().failures().fail_next(platform::FsOp::CreateDirectory, platform::kErrorAccessDenied);
  auto uncreatable = write_data_root_config(location_io(), context(), std::string("C:\\Other"));
  ASSERT_FALSE(uncreatable);
  EXPECT_TRUE(uncreatable.error().message.starts_with("无法创建数据文件夹 C:\\Other: ")) << uncreatable.error().message;
}

// ---- the settings page ----------------------------------------------------------------

class DataLocationFormTest : public DataLocationTest {
 protected:
  Result<DataLocationOutcome> apply(std::string_view values, std::string_view current_root = kDefaultRoot) {
    auto parsed = json::json_from_slice(values);
    EXPECT_TRUE(parsed);
    DataFolderChangeHost host;
    host.confirm_change = [this] {
      ++confirmations;
      return confirm_answer;
    };
    host.restart = [this] { return restart_answer; };
    return apply_data_location_form(location_io(), context_override ? *context_override : context(), *parsed,
                                    current_root, host);
  }

  int confirmations = 0;
  bool confirm_answer = true;
  Result<bool> restart_answer = true;
  std::optional<DataLocationContext> context_override;
};

TEST_F(DataLocationFormTest, NothingToDo) {
  EXPECT_EQ(apply("[]"), DataLocationOutcome::Unchanged);
  EXPECT_EQ(apply(R"({"useLegacyDataRoot":false})"), DataLocationOutcome::Unchanged);
  EXPECT_EQ(apply(R"({"dataFolder":"   "})"), DataLocationOutcome::Unchanged);
  write(kConfigFile, R"({"dataRoot":"C:\\Users\\tester\\AppData\\Local\\HalvorstenLisker","useDefault":true})");
  EXPECT_EQ(apply(R"({"DataRoot":""})"), DataLocationOutcome::Unchanged);
  write(kConfigFile, R"({"dataRoot":"C:\\Mine"})");
  EXPECT_EQ(apply(R"({"dataFolder":"c:/MINE\\"})"), DataLocationOutcome::Unchanged);
  EXPECT_EQ(confirmations, 0);
}

TEST_F(DataLocationFormTest, Refusals) {
  EXPECT_EQ(apply(R"({"useLegacyDataRoot":"true"})").error().message, "旧版数据目录选项必须是布尔值。");
  EXPECT_EQ(apply(R"({"useLegacyDataRoot":true,"dataFolder":"C:\\X"})").error().message,
            "没有检测到含 userdata.db 的旧版数据目录。");
  EXPECT_EQ(apply(R"({"dataFolder":5})").error().message, "数据文件夹必须是路径文本。");
  EXPECT_EQ(apply(R"({"dataFolder":"rel"})").error().message, kAbsoluteError);

  set_env("HALVORSTEN_LISKER_DATA_ROOT", "C:\\Env");
  EXPECT_EQ(apply(R"({"dataFolder":"C:\\Env"})").error().message, "环境变量已覆盖数据路径，无法在界面修改。");
  system().environment().remove("HALVORSTEN_LISKER_DATA_ROOT");

  DataLocationContext isolated;
  isolated.default_root = "C:\\Isolated";
  isolated.env_override = "C:\\Isolated";
  isolated.legacy_probe = LegacyRootProbe{};
  isolated.isolated = true;
  context_override = isolated;
  EXPECT_EQ(apply(R"({"dataFolder":""})").error().message, "环境变量已覆盖数据路径，无法在界面修改。");
  EXPECT_FALSE(exists(kConfigFile));
}

TEST_F(DataLocationFormTest, DecliningChangesNothing) {
  write(kConfigFile, R"({"dataRoot":"C:\\Mine"})");
  confirm_answer = false;
  EXPECT_EQ(apply(R"({"dataFolder":"C:\\Elsewhere"})"), DataLocationOutcome::Cancelled);
  EXPECT_EQ(read(kConfigFile), R"({"dataRoot":"C:\\Mine"})");
  EXPECT_FALSE(exists("C:\\Elsewhere"));
}

TEST_F(DataLocationFormTest, SavingAndRestarting) {
  EXPECT_EQ(apply(R"({"overrideDataRoot":"C:\\Fresh\\Deep"})"), DataLocationOutcome::SavedAndRestarting);
  EXPECT_TRUE(exists("C:\\Fresh\\Deep"));
  EXPECT_EQ(read(kConfigFile), "{\n  \"dataRoot\": \"C:\\\\Fresh\\\\Deep\"\n}");

  restart_answer = false;
  EXPECT_EQ(apply(R"({"dataFolder":""})"), DataLocationOutcome::SavedWithoutRestart);
  EXPECT_NE(read(kConfigFile).find("\"useDefault\": true"), std::string::npos);

  restart_answer = std::unexpected(Error::other("无法启动新实例。"));
  auto failed = apply(R"({"dataFolder":"C:\\Third"})");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "数据位置已保存，但重启失败，当前程序继续使用原位置。请手动重启。无法启动新实例。");
  EXPECT_NE(read(kConfigFile).find("Third"), std::string::npos) << "the choice stays saved";
}

TEST_F(DataLocationFormTest, SwitchingToTheEarlierRoot) {
  make_database(kEarlierBase + "\\userdata");
  EXPECT_EQ(apply(R"({"useLegacyDataRoot":true})", kEarlierBase + "\\USERDATA"), DataLocationOutcome::Unchanged);
  EXPECT_EQ(apply(R"({"useLegacyDataRoot":true,"dataFolder":"C:\\Ignored"})"), DataLocationOutcome::SavedAndRestarting);
  EXPECT_EQ(read(kConfigFile), "{\n  \"dataRoot\": \"C:\\\\Users\\\\tester\\\\AppData\\\\Local\\\\Halvorsten\\\\userdata\"\n}");
  EXPECT_FALSE(exists("C:\\Ignored"));
}

// ---- folder layout -----------------------------------------------------------------------

TEST_F(DataLocationTest, FolderLayout) {
  DataPaths paths = data_paths_from_root("C:\\Root");
  EXPECT_EQ(paths.database, "C:\\Root\\userdata.db");
  EXPECT_EQ(paths.configs, "C:\\Root\\Configs");
  EXPECT_EQ(paths.lan_inbox, "C:\\Root\\LanShare\\Inbox");
  EXPECT_EQ(paths.thumbnails, "C:\\Root\\Image\\Thumbnails");
  EXPECT_EQ(data_paths_from_root("C:\\").configs, "C:\\Configs");

  ASSERT_TRUE(ensure_data_folders(fs(), paths));
  for (const char* folder : {"blobs", "Image\\Temp", "Image\\Thumbnails", "Configs", "logs", "LanShare\\Inbox",
                             "LanShare\\Temp", "LanShare\\Outbox"}) {
    EXPECT_TRUE(exists("C:\\Root\\" + std::string(folder))) << folder;
  }
  EXPECT_TRUE(ensure_data_folders(fs(), paths)) << "existing folders are no error";

  fs().failures().fail_next(platform::FsOp::CreateDirectory, platform::kErrorAccessDenied);
  auto failed = ensure_data_folders(fs(), data_paths_from_root("C:\\Other"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "io: " + platform::win32_error_text(platform::kErrorAccessDenied));
}

TEST_F(DataLocationTest, OwnRootAndImageFolders) {
  EXPECT_FALSE(is_own_data_root(data_paths_from_root("D:\\Old\\HALVORSTENQX")));
  EXPECT_FALSE(is_own_data_root(data_paths_from_root("D:/old/halvorstenqx/sub")));
  EXPECT_TRUE(is_own_data_root(data_paths_from_root("D:\\old\\halvorstenqx2")));

  DataPaths paths = data_paths_from_root("C:\\Root");
  for (const char* inside : {"C:\\Root\\Image", "c:/root/image/a.png", "C:\\Root\\Image\\Temp\\x\\y.png",
                             "C:\\Root\\Other\\..\\Image\\b.png"}) {
    EXPECT_TRUE(is_inside_image_folders(fs(), paths, inside)) << inside;
  }
  for (const char* outside : {"C:\\Root\\ImageCache\\a.png", "Image\\a.png", "C:\\Root\\a.png", ""}) {
    EXPECT_FALSE(is_inside_image_folders(fs(), paths, outside)) << outside;
  }
}

}  // namespace
}  // namespace vantrell
