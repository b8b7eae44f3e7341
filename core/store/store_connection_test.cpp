#include "core/store/store_connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "core/store/favorites_store.h"
#include "core/store/history_records.h"
#include "core/store/legacy_tables.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"
#include "core/store/usage_store.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::kDatabasePath;

class StoreConnectionTest : public testing::StoreTest {
 protected:
  // A connection of its own on the database file, as another program would
  // have.
  SqlConnection raw_connection() {
    fs().create_directory_all("C:\\Data");
    auto connection = SqlConnection::open(host_path(kDatabasePath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    EXPECT_TRUE(connection.has_value());
    return std::move(*connection);
  }

  std::vector<std::string> schema_objects(SqlConnection& connection) {
    auto statement = connection.prepare(
        "SELECT type || ' ' || name || ' ' || tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
        "ORDER BY rowid");
    std::vector<std::string> objects;
    while (*statement->step()) objects.push_back(*statement->text(0));
    return objects;
  }

  std::string file_bytes() {
    std::ifstream in(host_path(kDatabasePath), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

TEST_F(StoreConnectionTest, FreshFileGetsExactlyTheSchema) {
  HistoryStore store = open();
  EXPECT_THAT(
      schema_objects(store.connection),
      ElementsAre("table clip_item clip_item", "index idx_clip_create clip_item", "index idx_clip_top_create clip_item",
                  "index idx_clip_hash clip_item", "table favor_item favor_item", "table text_action text_action",
                  "table lan_peer lan_peer", "table lan_conversation lan_conversation", "table lan_message lan_message",
                  "table collect_draft collect_draft", "table kv kv", "table explorer_record explorer_record",
                  "index idx_explorer_update explorer_record", "table usage_info usage_info",
                  "table process_icon_meta process_icon_meta"));
  EXPECT_THAT(
      *table_columns(store.connection, "clip_item"),
      ElementsAre("id", "kind", "title", "body_text", "html_data", "file_paths", "image_path", "is_top", "create_time",
                  "update_time", "source_process", "content_hash", "last_access", "usage_count", "extra_json"));
  EXPECT_THAT(*table_columns(store.connection, "favor_item"),
              ElementsAre("id", "parent_id", "is_folder", "name", "kind", "body_text", "file_paths", "image_path",
                          "children", "create_time", "source_clip_id", "html_data", "html_source_url", "qq_rich_text",
                          "update_time", "source_process", "sub_index", "icon", "execute_param"));
  EXPECT_THAT(*table_columns(store.connection, "usage_info"), ElementsAre("id", "last_use_time", "usage_count"));
  EXPECT_THAT(*table_columns(store.connection, "lan_message"),
              ElementsAre("id", "conversation_id", "payload", "created_at"));
  EXPECT_FALSE(is_document_mode(store));
  EXPECT_TRUE(build_history_projection(store).has_value());
}

TEST_F(StoreConnectionTest, SecondOpenChangesNothing) {
  std::vector<std::string> first_schema;
  {
    HistoryStore store = open();
    ASSERT_TRUE(insert_clip_record(store, testing::text_record("a", 1'000)).has_value());
    ASSERT_TRUE(insert_favor_item(store, testing::favor_record("f", std::nullopt, true), -1).has_value());
    first_schema = schema_objects(store.connection);
  }
  const std::string before = file_bytes();
  HistoryStore store = open();
  EXPECT_EQ(schema_objects(store.connection), first_schema);
  EXPECT_EQ(read_store_data_version(store)->first, 0);  // no row changed by the open
  store = HistoryStore();
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(StoreConnectionTest, CreatesTheFolderOfTheFile) {
  auto store = open_history_store(fs(), clock(), "C:\\Deep\\Er\\userdata.db");
  ASSERT_TRUE(store.has_value()) << store.error().to_string();
  EXPECT_TRUE(fs().exists("C:\\Deep\\Er\\userdata.db"));
  EXPECT_EQ(*count_stored_history_rows(*store), 0);
}

TEST_F(StoreConnectionTest, UnmappedDriveIsAnIoError) {
  auto store = open_history_store(fs(), clock(), "Q:\\userdata.db");
  ASSERT_FALSE(store.has_value());
  EXPECT_EQ(store.error().kind, ErrorKind::Io);
}

TEST_F(StoreConnectionTest, MigratesUsageAndFillsFavouriteUpdateTimes) {
  {
    SqlConnection raw = raw_connection();
    ASSERT_TRUE(
        raw.execute_batch("CREATE TABLE clip_item (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, title TEXT, "
                          "body_text TEXT, html_data TEXT, file_paths TEXT NOT NULL DEFAULT '[]', image_path TEXT, "
                          "is_top INTEGER NOT NULL DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT "
                          "NULL, source_process TEXT NOT NULL DEFAULT '', content_hash TEXT NOT NULL, last_access "
                          "INTEGER, usage_count INTEGER NOT NULL DEFAULT 0, extra_json TEXT);"
                          "INSERT INTO clip_item(id, kind, create_time, update_time, content_hash, last_access, "
                          "usage_count) VALUES ('used', 'TextClipItem', 10, 10, 'h', NULL, 3), "
                          "('accessed', 'TextClipItem', 20, 20, 'h', 25, 0), ('never', 'TextClipItem', 30, 30, 'h', "
                          "NULL, 0), ('kept', 'TextClipItem', 40, 40, 'h', 45, 9);"
                          "CREATE TABLE usage_info (id TEXT PRIMARY KEY NOT NULL, last_use_time INTEGER NOT NULL, "
                          "usage_count INTEGER NOT NULL DEFAULT 0);"
                          "INSERT INTO usage_info VALUES ('clip_item_kept', 99, 1);"
                          "CREATE TABLE favor_item (id TEXT PRIMARY KEY NOT NULL, parent_id TEXT, is_folder INTEGER "
                          "NOT NULL DEFAULT 0, name TEXT NOT NULL, kind TEXT NOT NULL, body_text TEXT, file_paths TEXT "
                          "NOT NULL DEFAULT '[]', image_path TEXT, children TEXT NOT NULL DEFAULT '[]', create_time "
                          "INTEGER NOT NULL, source_clip_id TEXT);"
                          "INSERT INTO favor_item(id, name, kind, create_time) VALUES ('f', 'n', 'TextClipItem', 77);")
            .has_value());
  }
  HistoryStore store = open();
  auto statement = store.connection.prepare("SELECT id, last_use_time, usage_count FROM usage_info ORDER BY id");
  std::vector<std::string> rows;
  while (*statement->step()) {
    rows.push_back(*statement->text(0) + "=" + std::to_string(*statement->int64(1)) + "/" +
                   std::to_string(*statement->int64(2)));
  }
  EXPECT_THAT(rows, ElementsAre("clip_item_accessed=25/0", "clip_item_kept=99/1", "clip_item_used=10/3"));
  EXPECT_EQ(get_favor_item(store, "f")->update_time, UtcDateTime::from_unix_ms(77));
}

struct LayoutCase {
  const char* name;
  const char* setup;
  const char* error;  // expected error text, or "" when the file opens
};

class StoreLayoutTest : public StoreConnectionTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StoreLayoutTest, OpensOrRefusesByTheTablesFound) {
  const LayoutCase& layout = GetParam();
  {
    SqlConnection raw = raw_connection();
    ASSERT_TRUE(raw.execute_batch(layout.setup).has_value());
  }
  auto store = open_history_store(fs(), clock(), kDatabasePath);
  if (std::string_view(layout.error).empty()) {
    EXPECT_TRUE(store.has_value()) << store.error().to_string();
    return;
  }
  ASSERT_FALSE(store.has_value());
  EXPECT_EQ(store.error().to_string(), layout.error);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StoreLayoutTest,
    ::testing::Values(
        LayoutCase{"NewerLayoutMarker", "CREATE TABLE Store_Info(x)",
                   "sqlite: STORAGE_V2_RUNTIME_NOT_READY: 本版本尚未支持新数据格式；未创建空库或回退旧表。"},
        LayoutCase{"NewerLayoutCandidate", "CREATE TABLE STORAGE_V2_CANDIDATE(x)",
                   "sqlite: STORAGE_V2_RUNTIME_NOT_READY: 本版本尚未支持新数据格式；未创建空库或回退旧表。"},
        LayoutCase{"ViewNamedLikeTheMarker", "CREATE VIEW store_info AS SELECT 1", ""},
        LayoutCase{
            "OlderTableWithRows", "CREATE TABLE ClipboardItem(Id, Data); INSERT INTO ClipboardItem VALUES(1, 2)",
            "sqlite: 旧表 ClipboardItem 仍有尚未升级的记录，而 clip_item 不存在；未创建空表、转换或替换原数据库。"
            "数据库路径=C:\\Data\\userdata.db。"},
        LayoutCase{"EmptyOlderTable", "CREATE TABLE ClipboardItem(Id, Data)", ""},
        LayoutCase{"MixedShape", "CREATE TABLE clip_item(Id TEXT PRIMARY KEY, Data TEXT, Kind TEXT)",
                   "sqlite: 旧数据库格式不受支持；未转换或替换原数据库。数据库路径=C:\\Data\\userdata.db；clip_item "
                   "列=[\"Id\", \"Data\", \"Kind\"]；favor_item 列=[]。"},
        LayoutCase{"DocumentTables", "CREATE TABLE clip_item(Id TEXT PRIMARY KEY, Data TEXT)", ""},
        LayoutCase{"UsageInfoOfAnotherShape",
                   "CREATE TABLE clip_item(Id TEXT PRIMARY KEY, Data TEXT); CREATE TABLE UsageInfo(Key, Value)",
                   "sqlite: 旧 UsageInfo 表格式不受支持。"},
        LayoutCase{"DocumentTableWithoutIdKey", "CREATE TABLE clip_item(Id TEXT, Data TEXT)",
                   "sqlite: 旧表 clip_item 的 Id 缺少单列主键或非部分唯一索引；未转换或替换原数据库。数据库路径="
                   "C:\\Data\\userdata.db。"},
        LayoutCase{"UniqueIndexOverId",
                   "CREATE TABLE clip_item(Id TEXT, Data TEXT); CREATE UNIQUE INDEX u ON clip_item(Id)",
                   ""},
        LayoutCase{"PartialUniqueIndexOverId",
                   "CREATE TABLE clip_item(Id TEXT, Data TEXT); CREATE UNIQUE INDEX u ON clip_item(Id) WHERE "
                   "Id IS NOT NULL",
                   "sqlite: 旧表 clip_item 的 Id 缺少单列主键或非部分唯一索引；未转换或替换原数据库。数据库路径="
                   "C:\\Data\\userdata.db。"},
        LayoutCase{"RequiredExtensionColumn",
                   "CREATE TABLE clip_item(Id TEXT PRIMARY KEY, Data TEXT, Extra TEXT NOT NULL)",
                   "sqlite: 旧表 clip_item 的必填扩展字段 Extra 无默认值。"},
        LayoutCase{"RequiredRowToken", "CREATE TABLE clip_item(Id TEXT PRIMARY KEY, Data TEXT, ROWTOKEN TEXT NOT NULL)",
                   ""},
        LayoutCase{"DocumentView", "CREATE VIEW clip_item AS SELECT 1 AS Id, '{}' AS Data",
                   "sqlite: 旧表 clip_item 不是可写文档表；未转换或替换原数据库。"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(StoreConnectionTest, RefusedFileIsLeftAsItWas) {
  {
    SqlConnection raw = raw_connection();
    ASSERT_TRUE(raw.execute_batch("CREATE TABLE storage_v2_candidate(x)").has_value());
  }
  ASSERT_FALSE(open_history_store(fs(), clock(), kDatabasePath).has_value());
  SqlConnection raw = raw_connection();
  EXPECT_THAT(schema_objects(raw), ElementsAre("table storage_v2_candidate storage_v2_candidate"));
}

}  // namespace
}  // namespace vantrell
