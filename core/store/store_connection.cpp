#include "core/store/store_connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/base/text.h"
#include "core/storage_core/resources/storage_layout_readiness.h"
#include "core/store/document_mode.h"
#include "core/store/legacy_tables.h"
#include "core/store/store_schema.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {

static_assert(kStoreOpenFlags == (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));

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
  auto marked =
      connection.query_int64("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name='store_info')");
  if (!marked) return fail(marked.error());
  const std::optional<std::string> refusal = check_storage_layout_ready(connection.raw());
  if (refusal) return fail(Error::sqlite(*refusal));
  if (*marked != 0) {
    return fail(Error::sqlite(
        "STORAGE_CORE_ISOLATED_ONLY: core candidates require an explicit isolated opening; production activation is "
        "not implemented."));
  }
  return {};
}

}  // namespace

Result<HistoryStore> open_history_store(platform::FileSystem& fs, Clock& clock, std::string_view database_path) {
  if (auto created = create_parent_folder(fs, database_path); !created) return fail(created.error());

  if (!text::is_valid_utf8(database_path) || database_path.find('\0') != std::string_view::npos) {
    return fail(Error::sqlite(fmt::format("Invalid path: {}", text::sanitize_utf8(database_path))));
  }
  auto host_path = fs.host_path(database_path);
  if (!host_path) return fail(Error::io(fmt::format("{}: {}", host_path.error().text(), database_path)));
  auto connection = SqlConnection::open(*host_path, kStoreOpenFlags);
  if (!connection) return fail(connection.error());
  if (auto timeout = connection->set_busy_timeout(kStoreBusyTimeoutMs); !timeout) return fail(timeout.error());
  // Reads go through a memory map instead of a copy per page: the history
  // list walks every row of a large history.
  if (auto mapped = connection->execute_batch(kStoreMemoryMapPragma); !mapped) return fail(mapped.error());

  if (auto refused = refuse_newer_layout(*connection); !refused) return fail(refused.error());

  auto layout = check_legacy_tables(*connection, database_path);
  if (!layout) return fail(layout.error());
  if (layout->mode == StorageMode::Document) return fail(document_mode_unavailable(database_path));

  HistoryStore store;
  store.connection = std::move(*connection);
  store.database_path = std::string(database_path);
  store.fs = &fs;
  store.clock = &clock;

  if (auto writable = check_store_writable(store); !writable) return fail(writable.error());
  if (auto schema = store.connection.execute_batch(store_sql(store, kRelationalSchemaSql)); !schema) {
    return fail(schema.error());
  }
  if (auto migrated = execute_in_writer_scope(store, kMigrateUsageSql); !migrated) return fail(migrated.error());
  for (const FavorColumnUpgrade& upgrade : kFavorColumnUpgrades) {
    if (auto ensured = ensure_favor_column(store, upgrade.column, upgrade.type); !ensured) return fail(ensured.error());
  }
  if (auto filled =
          execute_in_writer_scope(store, "UPDATE favor_item SET update_time = create_time WHERE update_time IS NULL");
      !filled) {
    return fail(filled.error());
  }
  return store;
}

Status build_history_projection(HistoryStore& store) {
  // Relational mode: the tables are complete once opened. The one-time import
  // of the earlier edition's reopen history runs here with the reopen-history
  // storage.
  if (!is_document_mode(store)) return {};
  return fail(document_mode_unavailable(store.database_path));
}

Result<std::int64_t> count_stored_history_rows(HistoryStore& store) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  return store.connection.query_int64("SELECT count(*) FROM main.\"clip_item\"");
}

Result<std::pair<std::int64_t, std::int64_t>> read_store_data_version(HistoryStore& store) {
  const std::int64_t changes = store.connection.total_changes();
  auto version = query_data_version(store);
  if (!version) return fail(version.error());
  return std::pair{changes, *version};
}

Status ensure_favor_column(HistoryStore& store, std::string_view column, std::string_view type) {
  auto statement = prepare_store_statement(store, "PRAGMA table_info(favor_item)");
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind({}); !bound) return fail(bound.error());
  for (;;) {
    auto row = statement->step();
    if (!row) return fail(row.error());
    if (!*row) break;
    auto name = statement->text(1);
    if (!name) return fail(name.error());
    if (*name == column) return {};
  }
  *statement = SqlStatement();  // done with the catalogue before changing it
  auto added = execute_in_writer_scope(store, fmt::format("ALTER TABLE favor_item ADD COLUMN {} {}", column, type));
  if (!added) return fail(added.error());
  return {};
}

}  // namespace vantrell
