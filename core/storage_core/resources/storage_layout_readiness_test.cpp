#include "core/storage_core/resources/storage_layout_readiness.h"

#include <sqlite3.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

class Database {
 public:
  explicit Database(const std::string& path = ":memory:")
      : connection_(std::move(*SqlConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))) {}
  void exec(const char* sql) { ASSERT_TRUE(connection_.execute_batch(sql)) << sql; }
  SqlConnection& get() { return connection_; }

 private:
  SqlConnection connection_;
};

TEST(StorageLayoutReadiness, RefusesFilesWithTheNewerLayoutsTables) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"CREATE TABLE clip_item(id TEXT)", false},
      {"CREATE TABLE Store_Info(k TEXT)", true},
      {"CREATE TABLE STORAGE_V2_CANDIDATE(k TEXT)", true},
      {"CREATE TABLE t(k TEXT); CREATE VIEW store_info AS SELECT k FROM t", false},
      {"CREATE TABLE t(k TEXT); CREATE INDEX storage_v2_candidate ON t(k)", false},
  };
  for (const auto& [schema, refused] : cases) {
    Database db;
    if (*schema != '\0') db.exec(schema);
    auto message = check_storage_layout_ready(db.get());
    if (refused) {
      EXPECT_EQ(message, std::string(kStorageLayoutNotReadyMessage)) << schema;
    } else {
      EXPECT_EQ(message, std::nullopt) << schema;
    }
  }
}

TEST(StorageLayoutReadiness, AFileThatCannotBeInspectedIsRefusedWithItsError) {
  platform::sim::TempFolder temp;
  const std::string path = temp / "userdata.db";
  std::ofstream(path) << std::string(4096, 'x');
  Database db(path);
  auto detected = detect_newer_storage_layout(db.get());
  ASSERT_FALSE(detected);
  EXPECT_EQ(detected.error().extended_code, SQLITE_NOTADB);
  EXPECT_EQ(check_storage_layout_ready(db.get()), "file is not a database");
}

TEST(StorageLayoutReadiness, StartupErrorTextsCarryCodesOnlyForFailingCalls) {
  EXPECT_EQ(startup_database_error_text("C:\\Data\\userdata.db", "schema", {"database is locked", 5}),
            "数据库启动检查失败 [schema] C:\\Data\\userdata.db: database is locked (SQLite code=5, extended_code=5)");
  EXPECT_EQ(startup_database_error_text("C:\\d.db", "open", {"database is locked", 261}),
            "数据库启动检查失败 [open] C:\\d.db: database is locked (SQLite code=5, extended_code=261)");
  EXPECT_EQ(startup_database_error_text("C:\\d.db", "initialize", {"no row", std::nullopt}),
            "数据库启动检查失败 [initialize] C:\\d.db: no row");

  // A statement refused at a position of its text has no code to show.
  Database db;
  ASSERT_FALSE(db.get().prepare("SELECT 1 FROM WHERE"));
  SqliteFailure refused = last_sqlite_failure(db.get());
  EXPECT_EQ(refused.message, "near \"WHERE\": syntax error");
  EXPECT_EQ(refused.extended_code, std::nullopt);
}

}  // namespace
}  // namespace vantrell
