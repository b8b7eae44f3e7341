#include "core/store/reopen_legacy_import.h"

#include <set>
#include <unordered_map>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/earlier_edition/document_time.h"
#include "core/json/json_reader.h"
#include "core/json/json_record.h"
#include "core/reopen/reopen_path_key.h"
#include "core/store/document_mode.h"
#include "core/store/legacy_tables.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"

namespace vantrell {

const json::RecordCodec<LegacyImportState>& json_record_codec(std::type_identity<LegacyImportState>) {
  static const json::RecordCodec<LegacyImportState> codec(
      "LegacyImportState", {
                               json::required_field("complete", &LegacyImportState::complete),
                               json::required_field("processedIds", &LegacyImportState::processed_ids),
                               json::required_field("imported", &LegacyImportState::imported),
                               json::required_field("malformed", &LegacyImportState::malformed),
                           });
  return codec;
}

namespace {

constexpr std::string_view kUnrecognisedTableMessage = "旧重开历史表格式无法识别，未导入或改写原表。";

// A legacy time as Unix milliseconds, when it is one after 1970.
std::optional<std::int64_t> positive_ms(Result<UtcDateTime> time) {
  if (!time) return std::nullopt;
  const std::int64_t ms = time->unix_ms();
  if (ms <= 0) return std::nullopt;
  return ms;
}

}  // namespace

std::optional<std::int64_t> legacy_date_text_to_unix_ms(const json::Value& value) {
  return positive_ms(parse_document_time(value));
}

namespace {

// One row of the earlier edition's table.
struct LegacyRow {
  std::string id;
  std::optional<std::string> data;
  std::optional<std::string> update_time;
};

Result<std::vector<LegacyRow>> read_legacy_rows(HistoryStore& store, bool has_update_time) {
  std::string sql = "SELECT Id,Data,";
  sql += has_update_time ? "CAST(UpdateTime AS TEXT)" : "NULL";
  sql += " FROM main.explorer_record ORDER BY Id";
  VANTRELL_ASSIGN_OR_RETURN(auto statement, store.connection.prepare(sql));
  std::vector<LegacyRow> rows;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text(0));
    VANTRELL_ASSIGN_OR_RETURN(auto data, statement.optional_text(1));
    VANTRELL_ASSIGN_OR_RETURN(auto update_time, statement.optional_text(2));
    rows.push_back({std::move(id), std::move(data), std::move(update_time)});
  }
  return rows;
}

// The current history by path key: for each key the newest entry (the
// first in list order among equal times).
std::unordered_map<std::string, ReopenHistoryEntry> index_by_key(const std::vector<ReopenHistoryEntry>& entries) {
  std::unordered_map<std::string, ReopenHistoryEntry> index;
  for (const ReopenHistoryEntry& entry : entries) {
    auto [found, inserted] = index.try_emplace(reopen_path_key(entry.path), entry);
    if (!inserted && found->second.recorded_at < entry.recorded_at) found->second = entry;
  }
  return index;
}

// One pass inside its transaction: the changed state, or nothing when the
// file has no earlier-edition table. A failure rolls the pass back.
Result<std::optional<LegacyImportState>> run_import_pass(HistoryStore& store, LegacyImportState state) {
  VANTRELL_TRY(refresh_projection_if_changed(store));
  VANTRELL_ASSIGN_OR_RETURN(auto columns, table_columns(store.connection, "explorer_record"));
  if (columns.empty()) return std::optional<LegacyImportState>();
  VANTRELL_ASSIGN_OR_RETURN(auto is_table, is_main_table(store.connection, "explorer_record"));
  if (!is_table || !columns_contain(columns, "Id") || !columns_contain(columns, "Data")) {
    return fail(store_error(std::string(kUnrecognisedTableMessage)));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto rows, read_legacy_rows(store, columns_contain(columns, "UpdateTime")));
  VANTRELL_ASSIGN_OR_RETURN(auto history, list_explorer_records(store));
  std::unordered_map<std::string, ReopenHistoryEntry> index = index_by_key(history);
  VANTRELL_ASSIGN_OR_RETURN(auto rules, load_reopen_exclusions(store));

  std::set<std::string> processed(state.processed_ids.begin(), state.processed_ids.end());
  state.malformed = 0;
  for (const LegacyRow& row : rows) {
    if (processed.contains(row.id)) continue;
    const std::optional<LegacyReopenRow> parsed = parse_legacy_reopen_row(row.id, row.data, row.update_time);
    if (!parsed) {
      ++state.malformed;  // tried again by the next pass
      continue;
    }
    const bool excluded = std::any_of(rules.begin(), rules.end(), [&](const ReopenExclusion& rule) {
      return exclusion_matches_path(rule, parsed->path);
    });
    if (!excluded) {
      std::string key = reopen_path_key(parsed->path);
      auto indexed = index.find(key);
      if (indexed != index.end()) {
        if (parsed->time_ms && indexed->second.recorded_at < *parsed->time_ms) {
          VANTRELL_TRY(execute_in_writer_scope(store, "UPDATE explorer_record SET update_time=?2 WHERE path=?1",
                                               {std::string_view(indexed->second.path), *parsed->time_ms}));
          indexed->second.recorded_at = *parsed->time_ms;
          ++state.imported;
        }
      } else {
        const std::int64_t time = parsed->time_ms.value_or(0);
        VANTRELL_TRY(execute_in_writer_scope(store, "INSERT INTO explorer_record(path,update_time) VALUES(?1,?2)",
                                             {std::string_view(parsed->path), time}));
        index.emplace(std::move(key), ReopenHistoryEntry{parsed->path, time});
        ++state.imported;
      }
    }
    processed.insert(row.id);
  }
  state.processed_ids.assign(processed.begin(), processed.end());
  state.complete = state.malformed == 0;
  return std::optional<LegacyImportState>(std::move(state));
}

}  // namespace

Result<LegacyImportState> read_legacy_import_state(std::string_view text) {
  return json::from_text<LegacyImportState>(text);
}

std::string write_legacy_import_state(const LegacyImportState& state) { return json::to_text(state); }

std::optional<LegacyReopenRow> parse_legacy_reopen_row(std::string_view id, const std::optional<std::string>& data,
                                                       const std::optional<std::string>& update_time) {
  if (text::is_blank(id) || !data) return std::nullopt;
  auto document = json::json_from_slice(*data);
  if (!document || !document->is_object()) return std::nullopt;
  auto document_id = check_config_object(*document, "Id");
  if (!document_id) return std::nullopt;
  if (*document_id != nullptr) {
    const std::string* text = (*document_id)->as_string();
    if (text == nullptr || *text != id) return std::nullopt;
  }
  auto path_value = check_config_object(*document, "Path");
  if (!path_value || *path_value == nullptr || !(*path_value)->is_string()) return std::nullopt;
  const std::string_view path = text::trim(*(*path_value)->as_string());
  if (path.empty()) return std::nullopt;
  auto time_value = check_config_object(*document, "UpdateTime");
  if (!time_value) return std::nullopt;

  LegacyReopenRow row{std::string(path), std::nullopt};
  if (*time_value != nullptr) row.time_ms = legacy_date_text_to_unix_ms(**time_value);
  if (!row.time_ms && update_time) row.time_ms = positive_ms(parse_document_time_text(*update_time));
  return row;
}

Status import_legacy_reopen_history(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  VANTRELL_ASSIGN_OR_RETURN(auto stored, kv_get(store, kReopenLegacyImportKey));
  LegacyImportState state;
  if (stored) {
    VANTRELL_ASSIGN_OR_RETURN(auto read, read_legacy_import_state(*stored));
    state = std::move(read);
  }
  if (state.complete) return {};
  VANTRELL_ASSIGN_OR_RETURN(auto report, list_document_errors(store));
  if (report.read_only) return {};

  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_ASSIGN_OR_RETURN(auto passed, run_import_pass(store, std::move(state)));
  bool written = false;
  if (passed) {
    const std::string text = write_legacy_import_state(*passed);
    if (!stored || text != *stored) {
      VANTRELL_TRY(kv_set(store, kReopenLegacyImportKey, text));
      written = true;
    }
  }
  VANTRELL_TRY(transaction.commit());
  if (written && passed->malformed > 0) {
    log::target("vantrell_core::store::reopen_storage")
        .warn(
            "Some legacy Explorer history documents were preserved without importing; migration remains "
            "incomplete malformed_rows={}",
            passed->malformed);
  }
  return {};
}

Result<std::vector<std::string>> list_reopen_paths(HistoryStore& store) {
  VANTRELL_TRY(import_legacy_reopen_history(store));
  VANTRELL_ASSIGN_OR_RETURN(auto entries, list_explorer_records(store));
  std::vector<std::string> paths;
  paths.reserve(entries.size());
  for (ReopenHistoryEntry& entry : entries) paths.push_back(std::move(entry.path));
  return paths;
}

}  // namespace vantrell
