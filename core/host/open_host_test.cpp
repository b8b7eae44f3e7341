#include "core/host/open_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host_test_support.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/store/history_changes.h"

namespace vantrell {
namespace {

using testing::HostTest;
using testing::thread_running;

// Registers a recording piece at each step.
HostRegistrations recording(std::vector<std::string>& order, std::mutex& mutex) {
  HostRegistrations registrations;
  for (int s = 0; s <= static_cast<int>(HostStep::DeviceKindProbe); ++s) {
    const auto step = static_cast<HostStep>(s);
    registrations.add(step, [step, &order, &mutex](HostStepContext&) -> Status {
      std::lock_guard lock(mutex);
      order.emplace_back(host_step_name(step));
      return {};
    });
  }
  return registrations;
}

TEST_F(HostTest, FreshRootGetsFoldersDatabaseAndMonitorAndClosesCleanly) {
  {
    Host host = open();
    ASSERT_TRUE(host.shared);
    for (std::string folder : {"blobs", "Configs", "logs", "LanShare\\Inbox", "LanShare\\Outbox", "Image\\Thumbnails"}) {
      EXPECT_TRUE(fs().exists(root_ + "\\" + folder)) << folder;
    }
    EXPECT_TRUE(fs().exists(paths().database));
    EXPECT_TRUE(thread_running("vantrell-clipboard"));
    EXPECT_TRUE(thread_running("lan-outbox"));
    EXPECT_EQ(host.api_port, 29777);
    EXPECT_FALSE(host.keyboard_qa_mode);
    auto state = lock_host_state(*host.shared);
    EXPECT_EQ(state->route, "/clipboard");
    EXPECT_EQ(state->main_window_width, 420);
    EXPECT_EQ(state->main_window_height, 760);
    EXPECT_TRUE(state->history_changed);
    EXPECT_NE(state->clipboard_monitor, nullptr);
  }
  EXPECT_FALSE(thread_running("vantrell-clipboard", false));
  EXPECT_FALSE(thread_running("lan-outbox", false));
  EXPECT_FALSE(logged("Host core initialized elapsed_ms=").empty());
}

TEST_F(HostTest, ClonesShareOneStateAndTheLastReleaseStopsWorkers) {
  Host first = open();
  Host clone = clone_host_handle(first);
  EXPECT_EQ(clone.shared.get(), first.shared.get());
  first = Host{};
  EXPECT_TRUE(thread_running("vantrell-clipboard"));
  clone = Host{};
  EXPECT_FALSE(thread_running("vantrell-clipboard", false));
}

struct FailureCase {
  const char* file;
  const char* content;
  const char* message;
};

TEST_F(HostTest, ConfigurationFailuresStopConstructionWithTheirTexts) {
  const FailureCase cases[] = {
      {"ClipConfig.json", R"({"MaxItemSize": 0})", "ClipConfig.MaxItemSize 必须至少为 1，未使用默认值。"},
      {"ClipFilterConfig.json", R"({"Other": 1})", "ClipFilterConfig.FilterItems 必须是数组。"},
      {"ClipFilterConfig.json", R"({"FilterItems": [1]})", "ClipFilterConfig 包含非对象分类。"},
      {"ClipFilterConfig.json", R"({"FilterItems": [], "KorvUrlFilterDefaultAdded": "true"})",
       "ClipFilterConfig.KorvUrlFilterDefaultAdded 必须是布尔值。"},
      {"ClipFilterConfig.json", R"({"FilterItems": [], "filteritems": []})", "配置字段 FilterItems 有重复大小写名称。"},
      {"GlobalConfig.json", R"([1])", "GlobalConfig 必须是对象。"},
  };
  for (const FailureCase& c : cases) {
    ASSERT_TRUE(fs().create_directory_all(paths().configs).has_value());
    for (std::string name : {"ClipConfig.json", "ClipFilterConfig.json", "GlobalConfig.json"}) {
      (void)fs().delete_file(paths().configs + "\\" + name);
    }
    write_config(c.file, c.content);
    auto host = open_host(inputs());
    ASSERT_FALSE(host.has_value()) << c.file << " " << c.content;
    EXPECT_EQ(host.error(), c.message) << c.content;
  }
  EXPECT_FALSE(thread_running("vantrell-clipboard", false));
}

TEST_F(HostTest, EarlierProductsFolderIsRefusedAndLeftUntouched) {
  for (std::string root : {"C:\\Data\\Halvorstenqx", "C:\\Data\\halvorstenqx\\inner"}) {
    root_ = root;
    auto host = open_host(inputs());
    ASSERT_FALSE(host.has_value());
    EXPECT_EQ(host.error(), "不可使用其它后端的数据目录。");
    EXPECT_FALSE(fs().exists(root));
  }
  root_ = "C:\\Data\\halvorstenqx-backup";
  EXPECT_TRUE(open_host(inputs()).has_value());
}

TEST_F(HostTest, NewerLayoutDatabaseIsRefusedAndLeftUntouched) {
  ASSERT_TRUE(fs().create_directory_all(root_).has_value());
  {
    auto connection = SqlConnection::open(*fs().host_path(paths().database), kSqlOpenReadWrite | kSqlOpenCreate);
    ASSERT_TRUE(connection.has_value());
    ASSERT_TRUE(connection->execute_batch("CREATE TABLE STORE_INFO (k TEXT)").has_value());
  }
  const std::string before = *fs().read_file(paths().database);
  auto host = open_host(inputs());
  ASSERT_FALSE(host.has_value());
  EXPECT_EQ(host.error(), "STORAGE_V2_RUNTIME_NOT_READY: 本版本尚未支持新数据格式；未创建空库或回退旧表。");
  EXPECT_EQ(*fs().read_file(paths().database), before);
  EXPECT_FALSE(fs().exists(paths().configs));
}

TEST_F(HostTest, FilterFileGetsTheWebLinkCategoryOnce) {
  write_config("ClipFilterConfig.json",
               R"({"FilterItems": [{"Id": "a", "Type": "text", "ItemType": 2}], "KorvUrlFilterDefaultAdded": false})");
  HostRegistrations registrations;
  registrations.filter_rules.new_url_item = [] {
    ClipFilterItemDto item;
    item.id = "0123456789abcdef0123456789abcdef";
    item.type = "url";
    item.item_type = 128;
    return item;
  };
  {
    Host host = open(registrations);
    auto state = lock_host_state(*host.shared);
    ASSERT_EQ(state->config.filter_items.size(), 2u);
    EXPECT_EQ(state->config.filter_items[1].item_type, 128);
  }
  const std::string written = *fs().read_file(paths().configs + "\\ClipFilterConfig.json");
  EXPECT_NE(written.find("\"KorvUrlFilterDefaultAdded\": true"), std::string::npos) << written;
  Host again = open(registrations);
  EXPECT_EQ(*fs().read_file(paths().configs + "\\ClipFilterConfig.json"), written);
}

TEST_F(HostTest, UiLanguageIsNormalisedIntoBothConfigurations) {
  write_config("GlobalConfig.json", R"({"UiLanguage": " English "})");
  Host host = open();
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->config.global.global.ui_language, "en");
  EXPECT_EQ(state->config.clip.ui_language, "en");
}

TEST_F(HostTest, RegisteredPiecesRunInConstructionOrder) {
  std::vector<std::string> order;
  std::mutex mutex;
  ASSERT_TRUE(fs().create_directory_all(root_).has_value());
  ASSERT_TRUE(fs().write_file(root_ + "\\vant-rell-favorite-drag-journal.json", "{}").has_value());
  Host host = open(recording(order, mutex));
  const std::vector<std::string> expected = {
      "favourites journal recovery", "file menu",     "text actions",    "Explorer recorder", "thumbnail worker",
      "recent-files reader",         "LAN identity",  "LAN settings",    "clipboard sync",    "low-level hooks",
      "hotkey listener",             "Win+V takeover", "hotkey settings", "sink observers",    "device sync",
      "device-kind probe"};
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, expected);
}

TEST_F(HostTest, HeadlessStartsNoMonitorRecorderOrProbeButStillTheOthers) {
  environment().set("VANTRELL_LISKER_HEADLESS", "yes");
  std::vector<std::string> order;
  std::mutex mutex;
  Host host = open(recording(order, mutex));
  EXPECT_FALSE(thread_running("vantrell-clipboard", false));
  EXPECT_TRUE(thread_running("lan-outbox"));
  std::lock_guard lock(mutex);
  for (std::string absent : {"Explorer recorder", "thumbnail worker", "device-kind probe"}) {
    EXPECT_EQ(std::ranges::count(order, absent), 0) << absent;
  }
  for (std::string present : {"low-level hooks", "hotkey listener", "device sync", "recent-files reader"}) {
    EXPECT_EQ(std::ranges::count(order, present), 1) << present;
  }
  EXPECT_TRUE(lock_host_state(*host.shared)->headless_at_start);
}

TEST_F(HostTest, FailureAtClipboardSyncStopsTheMonitor) {
  HostRegistrations registrations;
  bool recorder_stopped = false;
  registrations.add(HostStep::ExplorerRecorder, [&](HostStepContext& context) -> Status {
    context.on_stop([&] { recorder_stopped = true; });
    return {};
  });
  registrations.add(HostStep::ClipboardSync, [](HostStepContext&) -> Status {
    EXPECT_TRUE(thread_running("vantrell-clipboard"));
    return fail(Error::other("无法保存局域网设置"));
  });
  auto host = open_host(inputs(std::move(registrations)));
  ASSERT_FALSE(host.has_value());
  EXPECT_EQ(host.error(), "无法保存局域网设置");
  EXPECT_FALSE(thread_running("vantrell-clipboard", false));
  EXPECT_TRUE(recorder_stopped);
}

TEST_F(HostTest, SavedWindowStateGivesTheFirstSize) {
  HostRegistrations registrations;
  registrations.services.saved_window_state = [](std::string_view name) -> std::optional<SavedWindowState> {
    EXPECT_EQ(name, "clip_window_webview");
    SavedWindowState state;
    state.width = 100;  // too narrow: the normal size is used
    state.height = 500;
    state.normal_size = std::pair{640.0, 480.0};
    return state;
  };
  Host host = open(registrations);
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->main_window_width, 640);
  EXPECT_EQ(state->main_window_height, 480);
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

class HostProjectionTest : public testing::HostTest {
 protected:
  // An earlier edition's database with `rows` history documents.
  void make_document_database(int rows) {
    ASSERT_TRUE(fs().create_directory_all(root_).has_value());
    auto connection = SqlConnection::open(*fs().host_path(paths().database), kSqlOpenReadWrite | kSqlOpenCreate);
    ASSERT_TRUE(connection.has_value());
    std::string sql;
    for (std::string table : {"clip_item", "favor_item", "UsageInfo"}) {
      sql += "CREATE TABLE \"" + table +
             "\" (Id NVARCHAR(255) PRIMARY KEY NOT NULL, Data TEXT, ObjectType NVARCHAR(100), CreatedTime DATETIME NOT "
             "NULL, UpdateTime DATETIME NOT NULL, RowToken TEXT);";
    }
    ASSERT_TRUE(connection->execute_batch(sql).has_value());
    for (int i = 0; i < rows; ++i) {
      const std::string id = "id" + std::to_string(i);
      const std::string data = R"({"Id":")" + id + R"(","Item":{"ObjType":1,"Text":"text )" + std::to_string(i) +
                               R"("},"CreateTime":"2024-03-10 12:00:0)" + std::to_string(i) +
                               R"(","IsTop":false,"SourceProcessName":"notepad.exe"})";
      auto inserted = connection->execute(
          "INSERT INTO clip_item (Id, Data, CreatedTime, UpdateTime, RowToken) VALUES (?1, ?2, '2024-03-10 12:00:00', "
          "'2024-03-10 12:00:00', lower(hex(randomblob(16))))",
          {std::string_view(id), std::string_view(data)});
      ASSERT_TRUE(inserted.has_value()) << inserted.error().to_string();
    }
  }
};

TEST_F(HostProjectionTest, RowsEqualToTheLimitProjectInTheBackground) {
  write_config("ClipConfig.json", R"({"MaxItemSize": 3})");
  make_document_database(3);
  Host host = open();
  ASSERT_TRUE(host.shared);
  {
    auto store = store_handle(*host.shared);
    auto locked = store.lock();  // waits for the projection
    auto counts = count_history_items(*locked);
    ASSERT_TRUE(counts.has_value()) << counts.error().to_string();
    EXPECT_EQ(counts->unpinned, 3);
  }
  EXPECT_EQ(lock_host_state(*host.shared)->config.clip.max_item_size, 3);
  EXPECT_FALSE(logged("History projection ready").empty());
}

TEST_F(HostProjectionTest, OneRowMoreProjectsDuringConstructionAndRaisesTheLimit) {
  write_config("ClipConfig.json", R"({"MaxItemSize": 3})");
  make_document_database(4);
  Host host = open();
  ASSERT_TRUE(host.shared);
  EXPECT_TRUE(logged("History projection ready").empty());
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->config.clip.max_item_size, 4);
  EXPECT_EQ(state->max_item_size, 4);
  state.unlock();
  // The file keeps its own limit.
  EXPECT_NE(fs().read_file(paths().configs + "\\ClipConfig.json")->find("3"), std::string::npos);
}

}  // namespace
}  // namespace vantrell

#include "core/host/startup.h"
#include "platform/registry.h"

namespace vantrell {
namespace {

bool host_lock_free(const Host& host) {
  bool free = false;
  std::thread probe([&] { free = try_lock_host_state(*host.shared).has_value(); });
  probe.join();
  return free;
}

class HostLockFreeTest : public testing::HostTest {};

TEST_F(HostLockFreeTest, WinVAndAutostartRunWithTheHostLockFree) {
  environment().remove("VANTRELL_DRAV_ISOLATED");
  write_config("ClipConfig.json", R"({"UseWinVShortcut": true})");
  HostRegistrations registrations;
  bool win_v_seen = false;
  registrations.add(HostStep::WinVTakeover, [&](HostStepContext& context) -> Status {
    win_v_seen = context.use_win_v_shortcut;
    EXPECT_TRUE(host_lock_free(*context.host));
    return {};
  });
  Host host = open(std::move(registrations));
  EXPECT_TRUE(win_v_seen);
  platform::Registry& registry = *sim_.desktop.registry;
  auto key = registry.open_key(kStartupRunKey);
  ASSERT_TRUE(key.has_value());
  EXPECT_TRUE(registry.query_value(*key, kStartupValueName).has_value());
}

}  // namespace
}  // namespace vantrell
