#include "core/store/projection_rebuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/base/text.h"
#include "core/store/document_decoder.h"
#include "core/store/document_mode.h"
#include "core/store/legacy_tables.h"
#include "core/store/projection_fingerprints.h"

namespace vantrell {

namespace {

constexpr std::size_t kRowsPerWorker = 256;

// Lowers the loading flag on every path out of a rebuild.
struct LoadingScope {
  explicit LoadingScope(std::atomic<bool>& flag) : flag(flag) { flag.store(true); }
  ~LoadingScope() { flag.store(false); }
  std::atomic<bool>& flag;
};

std::string cache_table_name(std::string_view cache) { return fmt::format("korv.vantrell_cache_{}", cache); }

// Decodes one chunk; whatever the decoder throws stays in this worker and
// isolates the chunk's rows instead of ending the process.
std::optional<std::vector<DecodedRow>> decode_chunk(std::string_view table, std::string_view image_folder,
                                                    std::span<const DocumentRow> rows) {
  try {
    return decode_document_rows(table, image_folder, rows);
  } catch (...) {
  }
  try {
    return std::vector<DecodedRow>(rows.size(), DecodedRow{kDecoderFailed, {}, {}});
  } catch (...) {
    return std::nullopt;
  }
}

Result<std::vector<DecodedRow>> decode_in_parallel(std::string_view table, std::string_view image_folder,
                                                   const std::vector<DocumentRow>& rows) {
  const std::size_t processors = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
  const DecoderPlan plan = decoder_worker_plan(rows.size(), processors);
  std::vector<std::optional<std::vector<DecodedRow>>> results(plan.workers);
  std::vector<std::thread> workers;
  workers.reserve(plan.workers);
  const std::span<const DocumentRow> all(rows);
  for (std::size_t w = 0; w < plan.workers; ++w) {
    const std::size_t begin = w * plan.chunk;
    const std::size_t end = std::min(rows.size(), begin + plan.chunk);
    const std::span<const DocumentRow> chunk = all.subspan(begin, end - begin);
    auto body = [&results, w, table, image_folder, chunk] { results[w] = decode_chunk(table, image_folder, chunk); };
    try {
      workers.push_back(spawn_named_thread("document-decoder", body));
    } catch (...) {
      // The machine refused a thread: decode the chunk here instead.
      body();
    }
  }
  for (std::thread& worker : workers) worker.join();

  std::vector<DecodedRow> outcomes;
  outcomes.reserve(rows.size());
  for (auto& result : results) {
    if (!result) return fail(Error::sqlite(std::string(kWorkerLostMessage)));
    for (DecodedRow& row : *result) outcomes.push_back(std::move(row));
  }
  if (outcomes.size() != rows.size()) return fail(Error::sqlite(std::string(kWorkerLostMessage)));
  return outcomes;
}

Result<std::vector<DocumentRow>> read_document_rows(SqlConnection& connection, const std::string& sql) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, connection.prepare(sql));
  VANTRELL_TRY(statement.bind({}));
  std::vector<DocumentRow> rows;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    rows.push_back({sql_value_of(statement, 0), sql_value_of(statement, 1), sql_value_of(statement, 2)});
  }
  return rows;
}

std::string upsert_sql(std::string_view cache, const ColumnSpec& spec) {
  std::vector<std::string> columns;
  for (const ColumnExpression& column : spec) columns.push_back(column.column);
  for (std::string_view legacy : kLegacyColumns) columns.emplace_back(legacy);
  std::vector<std::string> placeholders(columns.size(), "?");
  std::vector<std::string> assignments;
  for (const std::string& column : columns) {
    if (column != "id") assignments.push_back(column + "=excluded." + column);
  }
  return fmt::format("INSERT INTO {}({}) VALUES({}) ON CONFLICT(id) DO UPDATE SET {}", cache_table_name(cache),
                     text::join(columns, ","), text::join(placeholders, ","), text::join(assignments, ","));
}

std::string projection_query_sql(const ColumnSpec& spec) {
  std::vector<std::string> expressions;
  for (const ColumnExpression& column : spec) expressions.push_back(column.expression);
  expressions.emplace_back("Data");
  expressions.emplace_back("token");
  expressions.emplace_back("vantrell_document_revision(Data,token)");
  return "WITH record(decoded,Id,Data,token) AS (VALUES (?1,?2,?3,?4)) SELECT " + text::join(expressions, ",") +
         " FROM record";
}

Status isolate_row(SqlConnection& connection, const ProjectedTable& table, const DocumentRow& row,
                   std::size_t ordinal, std::string_view reason) {
  std::string id;
  if (const std::string* text = std::get_if<std::string>(&row.id)) {
    id = *text;
    VANTRELL_TRY(connection.execute(fmt::format("DELETE FROM {} WHERE id=?1", cache_table_name(table.cache)),
                                    {std::string_view(id)}));
  } else {
    id = fmt::format("<invalid Id #{}>", ordinal);
  }
  VANTRELL_TRY(connection.execute("INSERT INTO korv.vantrell_document_errors(source,id,reason) VALUES(?1,?2,?3)",
                                  {table.document, std::string_view(id), reason}));
  log::target("vantrell_core::store_connection")
      .warn("Original document isolated; database protected from writes table={} record_id={} reason={}",
            table.document, id, reason);
  return {};
}

// Runs the projection query for one decoded row and gives its values.
Result<std::vector<SqlValue>> project_row(SqlStatement& query, const DocumentRow& row, const DecodedRow& decoded) {
  const SqlParam params[] = {std::string_view(decoded.decoded), sql_param_of(row.id), sql_param_of(row.data),
                             sql_param_of(row.token)};
  VANTRELL_TRY(query.bind(params));
  auto stepped = query.step();
  if (!stepped) return fail(stepped.error());
  if (!*stepped) return fail(sql_no_row_error());
  std::vector<SqlValue> values;
  values.reserve(static_cast<std::size_t>(query.column_count()));
  for (int i = 0; i < query.column_count(); ++i) values.push_back(sql_value_of(query, i));
  return values;
}

Status upsert_values(SqlStatement& upsert, std::span<const SqlParam> params) {
  VANTRELL_TRY(upsert.bind(params));
  VANTRELL_TRY(upsert.execute());
  return {};
}

// Rows handed to the decoder, with their place in the table's query (from 1)
// and the fingerprint entry each one updates, if any.
struct RowsToLoad {
  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
  std::vector<DocumentRow> rows;
  std::vector<std::size_t> ordinals;
  std::vector<std::size_t> entries;

  void add(DocumentRow row, std::size_t ordinal, std::size_t entry) {
    rows.push_back(std::move(row));
    ordinals.push_back(ordinal);
    entries.push_back(entry);
  }
};

// Decodes the rows, isolates the undecodable ones and upserts the others.
// Each row's entry in `fresh` learns whether it was isolated; the ids of the
// isolated rows with a text id are returned.
Result<std::vector<std::string>> load_rows(HistoryStore& store, const ProjectedTable& table, const ColumnSpec& spec,
                                           const RowsToLoad& load, std::vector<RowFingerprint>& fresh) {
  std::vector<std::string> isolated;
  if (load.rows.empty()) return isolated;
  SqlConnection& connection = store.connection;
  VANTRELL_ASSIGN_OR_RETURN(auto outcomes, decode_in_parallel(table.cache, store.image_folder.value_or(""), load.rows));

  VANTRELL_ASSIGN_OR_RETURN(auto upsert, connection.prepare(upsert_sql(table.cache, spec)));
  const bool history = table.cache == "clip_item";
  std::optional<SqlStatement> query;
  if (!history) {
    VANTRELL_ASSIGN_OR_RETURN(auto prepared, connection.prepare(projection_query_sql(spec)));
    query = std::move(prepared);
  }

  std::vector<SqlParam> params;
  for (std::size_t i = 0; i < load.rows.size(); ++i) {
    const DocumentRow& row = load.rows[i];
    const DecodedRow& decoded = outcomes[i];
    if (load.entries[i] != RowsToLoad::kNoEntry) fresh[load.entries[i]].reload |= !decoded.ok();
    if (!decoded.ok()) {
      VANTRELL_TRY(isolate_row(connection, table, row, load.ordinals[i], decoded.reason));
      if (const std::string* id = std::get_if<std::string>(&row.id)) isolated.push_back(*id);
      continue;
    }
    params.clear();
    if (history) {
      // The column list's values, then Data, the token and the revision.
      for (std::size_t v = 0; v + 1 < decoded.values.size(); ++v) params.push_back(sql_param_of(decoded.values[v]));
      params.push_back(sql_param_of(row.data));
      params.push_back(sql_param_of(row.token));
      params.push_back(sql_param_of(decoded.values.back()));
      VANTRELL_TRY(upsert_values(upsert, params));
      continue;
    }
    VANTRELL_ASSIGN_OR_RETURN(auto values, project_row(*query, row, decoded));
    for (const SqlValue& value : values) params.push_back(sql_param_of(value));
    VANTRELL_TRY(upsert_values(upsert, params));
  }
  return isolated;
}

struct DocumentQuery {
  std::string token;  // "RowToken" or "NULL"
  bool has_token = false;
};

Result<DocumentQuery> document_query_of(SqlConnection& connection, const ProjectedTable& table) {
  VANTRELL_ASSIGN_OR_RETURN(auto columns, table_columns(connection, table.document));
  const bool has_token = columns_contain(columns, "rowtoken");
  return DocumentQuery{has_token ? "RowToken" : "NULL", has_token};
}

// The rows of the document table, all of them or (`changed_only`) those
// that differ from their cache rows, compared inside SQLite.
Result<std::vector<std::string>> reload_by_query(HistoryStore& store, const ProjectedTable& table,
                                                 const ColumnSpec& spec, bool changed_only) {
  VANTRELL_ASSIGN_OR_RETURN(auto query, document_query_of(store.connection, table));
  std::string filter;
  if (changed_only) {
    filter = fmt::format(
        "AND NOT EXISTS (SELECT 1 FROM {} c\n        WHERE c.id=m.Id AND c.legacy_data IS m.Data AND c.legacy_token "
        "IS {})",
        cache_table_name(table.cache), query.has_token ? "m.RowToken" : "NULL");
  }
  VANTRELL_ASSIGN_OR_RETURN(
      auto rows,
      read_document_rows(store.connection, fmt::format("SELECT Id,Data,{} FROM main.{} m WHERE true {}", query.token,
                                                       quote_sql_name(table.document), filter)));
  RowsToLoad load;
  for (std::size_t i = 0; i < rows.size(); ++i) load.add(std::move(rows[i]), i + 1, RowsToLoad::kNoEntry);
  std::vector<RowFingerprint> unused;
  return load_rows(store, table, spec, load, unused);
}

Status delete_cache_row(SqlConnection& connection, const ProjectedTable& table, std::string_view id) {
  VANTRELL_TRY(connection.execute(fmt::format("DELETE FROM {} WHERE id=?1", cache_table_name(table.cache)), {id}));
  return {};
}

// Drops the cache rows whose documents are gone.
Status delete_orphan_cache_rows(SqlConnection& connection, const ProjectedTable& table) {
  return connection.execute_batch(
      fmt::format("DELETE FROM {} AS c WHERE NOT EXISTS (SELECT 1 FROM main.{} m WHERE m.Id=c.id);",
                  cache_table_name(table.cache), quote_sql_name(table.document)));
}

std::int64_t row_key(const RowFingerprint& row) { return row.rowid; }
std::int64_t row_key(std::int64_t rowid) { return rowid; }

// Whether the row's cells equal those its cache row was loaded from (the
// store's own write-back, for instance).
Result<bool> matches_cache_row(SqlStatement& same, const DocumentRow& row) {
  const bool token_comparable =
      std::holds_alternative<std::string>(row.token) || std::holds_alternative<SqlNull>(row.token);
  const bool comparable =
      std::holds_alternative<std::string>(row.id) && std::holds_alternative<std::string>(row.data) && token_comparable;
  if (!comparable) return false;
  const SqlParam params[] = {sql_param_of(row.id), sql_param_of(row.data), sql_param_of(row.token)};
  VANTRELL_TRY(same.bind(params));
  auto stepped = same.step();
  if (!stepped) return fail(stepped.error());
  VANTRELL_ASSIGN_OR_RETURN(auto found, same.int64(0));
  return found != 0;
}

// One table of a rebuild through the fingerprints. One pass over the document
// table in rowid order, side by side with what the last rebuild saw, finds
// the rows that are new, changed, isolated or gone; a full load takes every
// row. The candidates of a refresh are then compared with their cache rows
// and only the rows that differ are decoded. A cache whose row count then
// disagrees with the documents (a row the store inserted itself and another
// program deleted since, for instance) is put right by the comparison inside
// SQLite. Fills `fresh` with the fingerprints of every row; nothing when the
// table has no rowids.
Result<bool> reload_by_fingerprint(HistoryStore& store, std::size_t index, const ProjectedTable& table,
                                   const ColumnSpec& spec, bool changed_only, std::vector<RowFingerprint>& fresh) {
  SqlConnection& connection = store.connection;
  VANTRELL_ASSIGN_OR_RETURN(
      auto without_rowid,
      connection.query_int64(
          "SELECT EXISTS(SELECT 1 FROM pragma_table_list WHERE schema='main' AND name=?1 COLLATE NOCASE AND wr<>0)",
          std::array<SqlParam, 1>{table.document}));
  if (without_rowid != 0) return false;
  VANTRELL_ASSIGN_OR_RETURN(auto query, document_query_of(connection, table));
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement, connection.prepare(fmt::format("SELECT Id,Data,{},rowid FROM main.{} ORDER BY rowid", query.token,
                                                     quote_sql_name(table.document))));
  VANTRELL_TRY(statement.bind({}));

  std::vector<RowFingerprint>& known = store.fingerprints.tables[index].rows;
  if (!changed_only) known.clear();
  const auto is_known = [&](std::int64_t rowid) {
    return std::binary_search(known.begin(), known.end(), rowid,
                              [](const auto& a, const auto& b) { return row_key(a) < row_key(b); });
  };
  // The rows the store wrote itself since the last rebuild.
  std::vector<std::int64_t> written = store.fingerprints.writes->rowids[index];
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  std::size_t next_written = 0;
  // A row the store inserted itself and that is gone or replaced now may have
  // left a cache row without document behind.
  bool orphans_possible = false;
  std::vector<bool> own_unknown;  // by candidate

  fresh.reserve(known.size() + known.size() / 16 + 16);
  std::size_t next_known = 0;
  RowsToLoad candidates;
  std::vector<std::string> gone;
  std::size_t text_ids = 0;
  std::size_t ordinal = 0;  // of the row, from 1
  for (auto stepped : statement.rows()) {
    if (!stepped) return fail(stepped.error());
    ++ordinal;
    RowFingerprint entry;
    entry.rowid = statement.raw_int64(3);
    entry.id = cell_fingerprint(statement, 0);
    entry.content = cell_fingerprint(statement, 2, cell_fingerprint(statement, 1));
    const bool text_id = statement.column_type(0) == SqlType::Text;
    if (text_id) {
      ++text_ids;
    } else {
      entry.reload = true;
    }
    while (next_written < written.size() && written[next_written] < entry.rowid) {
      orphans_possible |= !is_known(written[next_written++]);
    }
    const bool own_write = next_written < written.size() && written[next_written] == entry.rowid;
    while (next_known < known.size() && known[next_known].rowid < entry.rowid) {
      if (!known[next_known].id_text.empty()) gone.push_back(std::move(known[next_known].id_text));
      ++next_known;
    }
    bool unchanged = false;
    bool was_known = false;
    if (next_known < known.size() && known[next_known].rowid == entry.rowid) {
      RowFingerprint& before = known[next_known++];
      was_known = true;
      if (before.id == entry.id) {
        entry.id_text = std::move(before.id_text);
        unchanged = !own_write && !before.reload && !entry.reload && before.content == entry.content;
      } else if (!before.id_text.empty()) {
        gone.push_back(std::move(before.id_text));
      }
    }
    if (text_id && entry.id_text.empty()) entry.id_text = std::string(statement.raw_text(0).value_or(""));
    fresh.push_back(std::move(entry));
    if (unchanged) continue;
    candidates.add({sql_value_of(statement, 0), sql_value_of(statement, 1), sql_value_of(statement, 2)}, ordinal,
                   fresh.size() - 1);
    own_unknown.push_back(own_write && !was_known);
  }
  for (; next_written < written.size(); ++next_written) orphans_possible |= !is_known(written[next_written]);
  for (; next_known < known.size(); ++next_known) {
    if (!known[next_known].id_text.empty()) gone.push_back(std::move(known[next_known].id_text));
  }
  statement = SqlStatement();

  RowsToLoad changed;
  if (!changed_only) {
    changed = std::move(candidates);
  } else {
    // A document that is gone takes its cache row with it, unless its id now
    // lives in another row.
    if (!gone.empty()) {
      std::unordered_set<std::string_view> moved;
      for (const DocumentRow& row : candidates.rows) {
        if (const std::string* id = std::get_if<std::string>(&row.id)) moved.insert(*id);
      }
      for (const std::string& id : gone) {
        if (moved.contains(id)) continue;
        VANTRELL_TRY(delete_cache_row(connection, table, id));
      }
    }
    VANTRELL_ASSIGN_OR_RETURN(
        auto same, connection.prepare(fmt::format(
                       "SELECT EXISTS(SELECT 1 FROM {} WHERE id=?1 AND legacy_data IS ?2 AND legacy_token IS ?3)",
                       cache_table_name(table.cache))));
    for (std::size_t i = 0; i < candidates.rows.size(); ++i) {
      VANTRELL_ASSIGN_OR_RETURN(auto matches, matches_cache_row(same, candidates.rows[i]));
      if (matches) continue;
      orphans_possible |= own_unknown[i];
      // Numbered among the rows that differ from their cache rows, as a
      // query for exactly those rows would number them.
      changed.add(std::move(candidates.rows[i]), changed.rows.size() + 1, candidates.entries[i]);
    }
  }

  VANTRELL_ASSIGN_OR_RETURN(auto isolated, load_rows(store, table, spec, changed, fresh));
  if (!changed_only) return true;

  if (orphans_possible) {
    VANTRELL_TRY(delete_orphan_cache_rows(connection, table));
  }
  // Every document with a text id that decodes has exactly one cache row; a
  // cache that disagrees is compared with the documents inside SQLite.
  VANTRELL_ASSIGN_OR_RETURN(
      auto cached, connection.query_int64(fmt::format("SELECT count(*) FROM {}", cache_table_name(table.cache))));
  if (static_cast<std::size_t>(cached) + isolated.size() == text_ids) return true;
  VANTRELL_TRY(delete_orphan_cache_rows(connection, table));
  VANTRELL_ASSIGN_OR_RETURN(auto more_isolated, reload_by_query(store, table, spec, true));
  for (RowFingerprint& entry : fresh) {
    for (const std::string& id : more_isolated) entry.reload |= entry.id_text == id;
  }
  return true;
}

// The rebuild proper, inside its transaction: the data version it read.
using FreshFingerprints = std::array<std::vector<RowFingerprint>, kProjectedTables.size()>;

Result<std::int64_t> rebuild_inside_transaction(HistoryStore& store, bool changed_only, FreshFingerprints& fresh) {
  SqlConnection& connection = store.connection;
  VANTRELL_ASSIGN_OR_RETURN(auto version, query_data_version(store));
  VANTRELL_TRY(connection.execute_batch("DELETE FROM korv.vantrell_document_errors;"));
  for (const ProjectedTable& table : kProjectedTables) {
    if (changed_only) continue;  // a refresh drops the rows of gone documents table by table
    VANTRELL_TRY(connection.execute_batch(fmt::format("DELETE FROM {};", cache_table_name(table.cache))));
  }
  for (std::size_t i = 0; i < kProjectedTables.size(); ++i) {
    const ProjectedTable& table = kProjectedTables[i];
    const ColumnSpec spec = cache_column_spec(table.cache);
    TableFingerprints& fingerprints = store.fingerprints.tables[i];
    if (!changed_only) fingerprints.by_rowid = true;
    if (fingerprints.by_rowid) {
      VANTRELL_ASSIGN_OR_RETURN(auto done, reload_by_fingerprint(store, i, table, spec, changed_only, fresh[i]));
      if (done) continue;
      fingerprints.by_rowid = false;
    }
    if (changed_only) {
      VANTRELL_TRY(delete_orphan_cache_rows(connection, table));
    }
    VANTRELL_TRY(reload_by_query(store, table, spec, changed_only));
  }
  VANTRELL_TRY(connection.execute_batch("COMMIT;"));
  return version;
}

}  // namespace

DecoderPlan decoder_worker_plan(std::size_t rows, std::size_t processors) {
  const std::size_t blocks = (rows + kRowsPerWorker - 1) / kRowsPerWorker;
  const std::size_t workers = std::max<std::size_t>(std::min(blocks, std::max<std::size_t>(processors, 1)), 1);
  return {workers, (rows + workers - 1) / workers};
}

Status rebuild_projection_cache(HistoryStore& store, bool changed_only) {
  if (!is_document_mode(store)) return {};
  LoadingScope loading(*store.loading);
  VANTRELL_TRY(store.connection.execute_batch("BEGIN DEFERRED;"));
  FreshFingerprints fresh;
  auto version = rebuild_inside_transaction(store, changed_only, fresh);
  if (!version) {
    (void)store.connection.execute_batch("ROLLBACK;");
    // What the fingerprints knew may be half taken apart: the next refresh
    // compares every row with its cache row once and learns them anew.
    for (TableFingerprints& table : store.fingerprints.tables) table.rows.clear();
    return fail(version.error());
  }
  store.last_data_version = *version;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    store.fingerprints.tables[i].rows = std::move(fresh[i]);
    store.fingerprints.writes->rowids[i].clear();
  }
  return {};
}

}  // namespace vantrell
