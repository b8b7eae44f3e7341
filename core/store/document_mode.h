#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"
#include "core/store/projection_sql.h"

// The checks that every store operation passes through. In relational mode
// they pass at once and change nothing. In document mode the earlier
// edition's documents in the file are the stored truth and the store works on
// their projection in `korv`: reads first bring the projection up to date
// after another program's commit, and writes are refused while the
// projection is behind the file, still loading, or while some documents
// could not be read (recovery mode: the store then changes no document).
namespace vantrell {

// A write after another program's commit that the projection has not seen.
inline constexpr std::string_view kOutsideChangeMessage = "WRITE_CONFLICT:数据已由其他程序修改，请刷新后重试。";
// A checked transaction whose snapshot is newer than the projection.
inline constexpr std::string_view kTransactionConflictMessage =
    "WRITE_CONFLICT:数据在开始事务前已由其他程序修改，请刷新后重试。";
inline constexpr std::string_view kRecoveryReadOnlyMessage =
    "DATABASE_RECOVERY_READ_ONLY: 部分旧记录无法读取，数据库已进入只读保护；原始数据已保留，请修复后重启。";

// The statement as it runs in the store's mode.
std::string store_sql(const HistoryStore& store, std::string_view sql);

// Read-side check: in document mode brings the projection up to date after
// another program's commit (never inside a transaction, whose snapshot is
// what the caller reads).
Status refresh_projection_if_changed(HistoryStore& store);
// Write-side check: in document mode refuses a write while loading, after an
// outside change (the next read refreshes) and while documents are isolated.
Status check_store_writable(HistoryStore& store);
// Document mode, inside a freshly begun transaction: pins the read snapshot
// and refuses when another program committed since the projection was
// loaded.
Status check_transaction_snapshot(HistoryStore& store);

// "PRAGMA main.data_version": changes whenever another connection commits.
Result<std::int64_t> query_data_version(HistoryStore& store);

// Runs the read check, rewrites the text and prepares it.
Result<SqlStatement> prepare_store_statement(HistoryStore& store, std::string_view sql);

// The documents that could not be read, after the read check.
struct DocumentIssue {
  std::string table;   // the document table
  std::string id;      // the document's id, or a placeholder for an unreadable id cell
  std::string reason;  // the decoder's reason code
  friend bool operator==(const DocumentIssue&, const DocumentIssue&) = default;
};
struct DocumentRecoveryReport {
  bool read_only = false;
  std::int64_t isolated_rows = 0;
  std::vector<DocumentIssue> issues;  // by table, then id
};
Result<DocumentRecoveryReport> list_document_errors(HistoryStore& store);
// {"readOnly", "isolatedRows", "issues": [{"table", "id", "reason"}]}.
json::Value document_recovery_report_to_value(const DocumentRecoveryReport& report);

// Before an edited record is saved: the revision the client read must still
// be the stored document's. Nothing to check in relational mode.
Status check_document_revision(HistoryStore& store, std::string_view table, std::string_view id,
                               const std::optional<std::string>& expected_revision);
// After a favourite copied from a history item or favourite was inserted:
// carries the source's complete document over, so that what only the earlier
// edition knows survives the copy. Nothing to do in relational mode, where
// the inserted row is the whole favourite. Runs inside the caller's checked
// transaction.
Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite);

}  // namespace vantrell
