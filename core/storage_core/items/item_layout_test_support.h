#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/storage_core/items/newer_layout_handle.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"

// Tests of the newer storage layout make their database themselves: the
// program never creates these tables, and no ordinary opening accepts a file
// that holds them (the store_info table marks the layout).
namespace vantrell::testing {

inline constexpr std::string_view kItemLayoutSchemaSql = R"sql(
CREATE TABLE store_info (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
CREATE TABLE items (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  scope TEXT NOT NULL,
  id TEXT NOT NULL,
  kind TEXT NOT NULL,
  title TEXT,
  icon_override TEXT,
  description TEXT NOT NULL,
  payload_version INTEGER NOT NULL,
  payload_json TEXT NOT NULL,
  source_extensions_json TEXT NOT NULL,
  dedupe_key TEXT NOT NULL,
  source_process TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  sub_index INTEGER NOT NULL,
  is_pinned INTEGER NOT NULL,
  revision TEXT NOT NULL,
  owner_parent_id TEXT,
  children_json TEXT,
  source_history_id TEXT,
  UNIQUE (scope, id)
);
CREATE TABLE usage_info (id TEXT PRIMARY KEY NOT NULL, last_use_time TEXT, usage_count INTEGER NOT NULL DEFAULT 0);
CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
CREATE TABLE explorer_record (path TEXT PRIMARY KEY NOT NULL, update_time INTEGER NOT NULL);
CREATE TABLE lan_message (id TEXT PRIMARY KEY NOT NULL, conversation_id TEXT NOT NULL, payload TEXT NOT NULL,
                          created_at INTEGER NOT NULL);
CREATE TABLE lan_peer (id TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL);
CREATE TABLE lan_conversation (id TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL);
CREATE TABLE text_action (id TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL);
CREATE TABLE collect_draft (id TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL);
CREATE TABLE process_icon_meta (id TEXT PRIMARY KEY NOT NULL, exe_path TEXT NOT NULL, update_time INTEGER NOT NULL);
)sql";

inline constexpr std::string_view kItemLayoutRoot = "C:\\Data";
inline constexpr std::string_view kItemLayoutDatabase = "C:\\Data\\userdata.db";

// Drive C: on a fresh temporary folder with the data root C:\Data, a manual
// clock, and an isolated newer-layout database C:\Data\userdata.db.
class ItemLayoutTest : public ::testing::Test {
 protected:
  ItemLayoutTest() {
    EXPECT_TRUE(fs().create_directory_all(std::string(kItemLayoutRoot)));
    handle_.selected_root = std::string(kItemLayoutRoot);
    handle_.fs = &fs();
    handle_.clock = &clock_;
  }

  // A connection to a fresh database of the layout.
  SqlConnection open_layout_database() {
    auto connection = SqlConnection::open(*fs().host_path(kItemLayoutDatabase),
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    EXPECT_TRUE(connection.has_value());
    EXPECT_TRUE(connection->execute_batch(kItemLayoutSchemaSql).has_value());
    return std::move(*connection);
  }

  platform::FileSystem& fs() { return drive_.fs(); }
  ManualClock& clock() { return clock_; }
  NewerLayoutHandle& handle() { return handle_; }

 private:
  platform::sim::TempDrive drive_;
  ManualClock clock_{UtcDateTime{1'700'000'000, 0}};
  NewerLayoutHandle handle_;
};

}  // namespace vantrell::testing
