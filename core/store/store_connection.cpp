#include "core/store/store_connection.h"

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/storage_core/resources/storage_layout_readiness.h"
#include "core/store/document_functions.h"
#include "core/store/document_mode.h"
#include "core/store/legacy_tables.h"
#include "core/store/newer_layout_history.h"
#include "core/store/projection_columns.h"
#include "core/store/projection_rebuild.h"
#include "core/store/projection_triggers.h"
#include "core/store/reopen_legacy_import.h"
#include "core/store/store_schema.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {

static_assert(kStoreOpenFlags == (kSqlOpenReadWrite | kSqlOpenCreate | kSqlOpenUri | kSqlOpenNoMutex));

namespace {

// The folder that holds the file, or nothing for a path without one.
std::optional<std::string> parent_folder(platform::FileSystem& fs, std::string_view path) {
  auto full = fs.full_path(path);
  const std::string text = full ? *full : std::string(path);
  const std::size_t separator = text.find_last_of("\\/");
  if (separator == std::string::npos) return std::nullopt;
  std::string parent = text.substr(0, separator);
  // "C:" alone names the drive's current folder; the root is "C:\".
  if (parent.size() == 2 && parent[1] == ':') parent += '\\';
  if (parent.empty()) return std::nullopt;
  return parent;
}

Status create_parent_folder(platform::FileSystem& fs, std::string_view path) {
  const auto parent = parent_folder(fs, path);
  if (!parent) return {};
  if (auto created = fs.create_directory_all(*parent); !created) {
    return fail(Error::io(fmt::format("{}: {}", created.error().text(), *parent)));
  }
  return {};
}

Status refuse_newer_layout(SqlConnection& connection) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto marked,
      connection.query_int64("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name='store_info')"));
  const std::optional<std::string> refusal = check_storage_layout_ready(connection);
  if (refusal) return fail(Error::sqlite(*refusal));
  if (marked != 0) {
    return fail(Error::sqlite(
        "STORAGE_CORE_ISOLATED_ONLY: core candidates require an explicit isolated opening; production activation is "
        "not implemented."));
  }
  return {};
}

// An empty document table as the earlier edition creates it.
std::string create_document_table_sql(std::string_view table) {
  return fmt::format(
      "CREATE TABLE main.{} (Id NVARCHAR(255) PRIMARY KEY NOT NULL, Data TEXT, ObjectType NVARCHAR(100), "
      "CreatedTime DATETIME NOT NULL, UpdateTime DATETIME NOT NULL)",
      quote_sql_name(table));
}

// Creates the one missing document table under the write lock, after
// checking the file again: another program may have changed it meanwhile.
Status create_missing_document_table(SqlConnection& connection, std::string_view database_path) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, SqlTransaction::begin(connection, "BEGIN IMMEDIATE"));
  auto layout = check_legacy_tables(connection, database_path);
  if (!layout) return fail(layout.error());
  if (layout->mode == StorageMode::Relational) {
    return fail(Error::sqlite("数据库格式在启动期间发生变化；未补建文档表。"));
  }
  if (layout->missing_table) {
    VANTRELL_TRY(connection.execute_batch(create_document_table_sql(*layout->missing_table)));
  }
  return transaction.commit();
}

// The folder "Image" beside the database file.
std::string image_folder_of(platform::FileSystem& fs, std::string_view database_path) {
  const auto parent = parent_folder(fs, database_path);
  if (!parent) return "Image";
  return *parent + (parent->ends_with('\\') ? "Image" : "\\Image");
}

// Document mode: the SQL functions of the projection and the in-memory
// schema that holds it.
Status attach_projection(SqlConnection& connection, const std::shared_ptr<std::atomic<bool>>& loading,
                         const std::string& image_folder) {
  VANTRELL_TRY(register_document_functions(connection, loading, image_folder));
  return connection.execute_batch(
      "ATTACH DATABASE ':memory:' AS korv;"
      "CREATE TABLE korv.vantrell_document_errors (source TEXT NOT NULL, id TEXT NOT NULL, reason TEXT NOT NULL);");
}

// The first build of the projection, after the open: legacy columns, the
// full load, then the triggers.
Status load_projection(HistoryStore& store) {
  SqlConnection& connection = store.connection;
  for (const ProjectedTable& table : kProjectedTables) {
    const std::string cache = fmt::format("korv.vantrell_cache_{}", table.cache);
    VANTRELL_TRY(
        connection.execute_batch(fmt::format("ALTER TABLE {0} ADD COLUMN legacy_data TEXT;"
                                             "ALTER TABLE {0} ADD COLUMN legacy_token TEXT;"
                                             "ALTER TABLE {0} ADD COLUMN legacy_revision TEXT;",
                                             cache)));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto usage_columns, table_columns(connection, "UsageInfo"));
  if (usage_columns.empty()) {
    VANTRELL_TRY(
        connection.execute_batch("CREATE TABLE UsageInfo (Id TEXT PRIMARY KEY NOT NULL, Data TEXT,\n"
                                 "ObjectType TEXT, CreatedTime DATETIME NOT NULL, UpdateTime DATETIME NOT NULL);"));
  }
  VANTRELL_TRY(rebuild_projection_cache(store, false));
  VANTRELL_TRY(create_recovery_triggers(connection));
  return create_write_back_triggers(connection);
}

}  // namespace

Result<HistoryStore> open_history_store(platform::FileSystem& fs, Clock& clock, std::string_view database_path) {
  VANTRELL_TRY(create_parent_folder(fs, database_path));

  if (!text::is_valid_utf8(database_path) || database_path.find('\0') != std::string_view::npos) {
    return fail(Error::sqlite(fmt::format("Invalid path: {}", text::sanitize_utf8(database_path))));
  }
  auto host_path = fs.host_path(database_path);
  if (!host_path) return fail(Error::io(fmt::format("{}: {}", host_path.error().text(), database_path)));
  VANTRELL_ASSIGN_OR_RETURN(auto connection, SqlConnection::open(*host_path, kStoreOpenFlags));
  VANTRELL_TRY(connection.set_busy_timeout(kStoreBusyTimeoutMs));
  // Reads go through a memory map instead of a copy per page: the history
  // list walks every row of a large history.
  VANTRELL_TRY(connection.execute_batch(kStoreMemoryMapPragma));

  VANTRELL_TRY(refuse_newer_layout(connection));

  VANTRELL_ASSIGN_OR_RETURN(auto layout, check_legacy_tables(connection, database_path));
  const bool document_mode = layout.mode == StorageMode::Document;
  if (document_mode && layout.missing_table) {
    VANTRELL_TRY(create_missing_document_table(connection, database_path));
  }

  HistoryStore store;
  if (document_mode) {
    store.loading = std::make_shared<std::atomic<bool>>(true);
    store.image_folder = image_folder_of(fs, database_path);
    VANTRELL_TRY(attach_projection(connection, store.loading, *store.image_folder));
  }
  store.connection = std::move(connection);
  if (document_mode) watch_document_writes(store.connection, store.fingerprints);
  store.database_path = std::string(database_path);
  store.fs = &fs;
  store.clock = &clock;

  VANTRELL_TRY(check_store_writable(store));
  VANTRELL_TRY(store.connection.execute_batch(store_sql(store, kRelationalSchemaSql)));
  VANTRELL_TRY(execute_in_writer_scope(store, kMigrateUsageSql));
  for (const FavorColumnUpgrade& upgrade : kFavorColumnUpgrades) {
    VANTRELL_TRY(ensure_favor_column(store, upgrade.column, upgrade.type));
  }
  VANTRELL_TRY(
      execute_in_writer_scope(store, "UPDATE favor_item SET update_time = create_time WHERE update_time IS NULL"));
  if (document_mode) store.load_message = std::string(kProjectionNotLoadedMessage);
  return store;
}

Status build_history_projection(HistoryStore& store) {
  // Every mode ends with the one-time import of the earlier edition's reopen
  // history (which has nothing to do in relational mode).
  if (!is_document_mode(store)) return import_legacy_reopen_history(store);
  if (store.loaded) {
    VANTRELL_TRY(refresh_projection_if_changed(store));
    return import_legacy_reopen_history(store);
  }
  if (auto loaded = load_projection(store); !loaded) {
    store.load_message = std::string(kProjectionLoadFailedPrefix) + loaded.error().to_string();
    return loaded;
  }
  store.loading->store(false);
  store.loaded = true;
  store.load_message.reset();
  return import_legacy_reopen_history(store);
}

Result<std::int64_t> count_stored_history_rows(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::count_stored_history_rows(store);
  return store.connection.query_int64("SELECT count(*) FROM main.\"clip_item\"");
}

Result<std::pair<std::int64_t, std::int64_t>> read_store_data_version(HistoryStore& store) {
  const std::int64_t changes = store.connection.total_changes();
  VANTRELL_ASSIGN_OR_RETURN(auto version, query_data_version(store));
  return std::pair{changes, version};
}

Status ensure_favor_column(HistoryStore& store, std::string_view column, std::string_view type) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, "PRAGMA table_info(favor_item)"));
  VANTRELL_TRY(statement.bind({}));
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto name, statement.text(1));
    if (name == column) return {};
  }
  statement = SqlStatement();  // done with the catalogue before changing it
  VANTRELL_TRY(execute_in_writer_scope(store, fmt::format("ALTER TABLE favor_item ADD COLUMN {} {}", column, type)));
  return {};
}

}  // namespace vantrell
