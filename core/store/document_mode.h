#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"

// The checks and rewrites that every store operation passes through. In
// relational mode they pass at once and change nothing; in document mode
// they keep the in-memory projection of the earlier edition's documents in
// step with the file and refuse writes over changes the store has not seen.
//
// This edition does not open document-mode files yet (`open_history_store`
// refuses them), so the document branches below are the place where the
// projection is attached and answer with `document_mode_unavailable`.
namespace vantrell {

// The refusal of a file whose tables are the earlier edition's documents.
Error document_mode_unavailable(std::string_view database_path);

// The SQL text to run for a statement written against the relational table
// names: unchanged in relational mode.
std::string rewrite_projection_sql(bool document_mode, std::string_view sql);
std::string store_sql(const HistoryStore& store, std::string_view sql);

// Read-side check: in document mode brings the projection up to date after
// another program's commit.
Status refresh_projection_if_changed(HistoryStore& store);
// Write-side check: in document mode refuses a write over an outside change,
// while loading, and while documents are isolated.
Status check_store_writable(HistoryStore& store);
// Document mode, inside a freshly begun transaction: pins the read snapshot
// and refuses with WRITE_CONFLICT when another program committed since the
// projection was loaded.
Status check_transaction_snapshot(HistoryStore& store);

// "PRAGMA main.data_version": changes whenever another connection commits.
Result<std::int64_t> query_data_version(HistoryStore& store);

// Runs the read check, rewrites the text and prepares it.
Result<SqlStatement> prepare_store_statement(HistoryStore& store, std::string_view sql);

// Before an edited record is saved: the revision the client read must still
// be the stored document's. Nothing to check in relational mode.
Status check_document_revision(HistoryStore& store, std::string_view table, std::string_view id,
                               const std::optional<std::string>& expected_revision);
// After a favourite copied from a history item or favourite was inserted:
// carries the source's complete document over. Nothing to do in relational
// mode, where the inserted row is the whole favourite.
Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite);

}  // namespace vantrell
