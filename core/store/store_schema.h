#pragma once

#include <array>
#include <string_view>

// The relational schema of `userdata.db`, written against the plain table
// names. Every statement is conditional, so applying it again changes
// nothing.
namespace vantrell {

inline constexpr std::string_view kRelationalSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS clip_item (
  id TEXT PRIMARY KEY NOT NULL,
  kind TEXT NOT NULL,
  title TEXT,
  body_text TEXT,
  html_data TEXT,
  file_paths TEXT NOT NULL DEFAULT '[]',
  image_path TEXT,
  is_top INTEGER NOT NULL DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  source_process TEXT NOT NULL DEFAULT '',
  content_hash TEXT NOT NULL,
  last_access INTEGER,
  usage_count INTEGER NOT NULL DEFAULT 0,
  extra_json TEXT
);
CREATE INDEX IF NOT EXISTS idx_clip_create ON clip_item(create_time DESC);
CREATE INDEX IF NOT EXISTS idx_clip_top_create ON clip_item(is_top DESC, create_time DESC);
CREATE INDEX IF NOT EXISTS idx_clip_hash ON clip_item(content_hash);
CREATE TABLE IF NOT EXISTS favor_item (
  id TEXT PRIMARY KEY NOT NULL,
  parent_id TEXT,
  is_folder INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  body_text TEXT,
  file_paths TEXT NOT NULL DEFAULT '[]',
  image_path TEXT,
  children TEXT NOT NULL DEFAULT '[]',
  create_time INTEGER NOT NULL,
  source_clip_id TEXT
);
CREATE TABLE IF NOT EXISTS text_action (
  id TEXT PRIMARY KEY NOT NULL,
  payload TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS lan_peer (
  id TEXT PRIMARY KEY NOT NULL,
  payload TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS lan_conversation (
  id TEXT PRIMARY KEY NOT NULL,
  payload TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS lan_message (
  id TEXT PRIMARY KEY NOT NULL,
  conversation_id TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS collect_draft (
  id TEXT PRIMARY KEY NOT NULL,
  payload TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS kv (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS explorer_record (
  path TEXT PRIMARY KEY NOT NULL,
  update_time INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_explorer_update ON explorer_record(update_time DESC);
CREATE TABLE IF NOT EXISTS usage_info (
  id TEXT PRIMARY KEY NOT NULL,
  last_use_time INTEGER NOT NULL,
  usage_count INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS process_icon_meta (
  id TEXT PRIMARY KEY NOT NULL,
  exe_path TEXT NOT NULL,
  update_time INTEGER NOT NULL
);
)sql";

// Columns added to favor_item at every open when missing, in this order.
struct FavorColumnUpgrade {
  std::string_view column;
  std::string_view type;
};
inline constexpr std::array<FavorColumnUpgrade, 8> kFavorColumnUpgrades = {{
    {"html_data", "TEXT"},
    {"html_source_url", "TEXT"},
    {"qq_rich_text", "TEXT"},
    {"update_time", "INTEGER"},
    {"source_process", "TEXT NOT NULL DEFAULT ''"},
    {"sub_index", "INTEGER NOT NULL DEFAULT 0"},
    {"icon", "TEXT NOT NULL DEFAULT ''"},
    {"execute_param", "TEXT NOT NULL DEFAULT ''"},
}};

// Copies the usage counters that older rows kept in clip_item itself.
inline constexpr std::string_view kMigrateUsageSql =
    "INSERT OR IGNORE INTO usage_info (id, last_use_time, usage_count)\n"
    "SELECT 'clip_item_' || id,\n"
    "COALESCE(last_access, create_time),\n"
    "usage_count\n"
    "FROM clip_item\n"
    "WHERE usage_count > 0 OR last_access IS NOT NULL";

}  // namespace vantrell
