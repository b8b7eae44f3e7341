#include "core/store/store_writer.h"

#include "core/store/document_mode.h"

namespace vantrell {

Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql,
                                              std::span<const SqlParam> params) {
  VANTRELL_TRY(check_store_writable(store));
  if (!store.newer_layout) {
    if (!is_document_mode(store)) return store.connection.execute(sql, params);
    return store.connection.execute(store_sql(store, sql), params);
  }
  // Under the newer layout a single statement takes the writer scope too, so
  // that it can never run inside another command's savepoint.
  std::uint8_t expected = 0;
  if (!store.writer_scope->compare_exchange_strong(expected,
                                                   static_cast<std::uint8_t>(WriterHolder::SingleStatement))) {
    return fail(store_error(std::string(kNestedWriterScopeMessage)));
  }
  auto outcome = store.connection.execute(sql, params);
  store.writer_scope->store(0);
  return outcome;
}

Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql,
                                              std::initializer_list<SqlParam> params) {
  return execute_in_writer_scope(store, sql, std::span(params.begin(), params.size()));
}

Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql) {
  return execute_in_writer_scope(store, sql, std::span<const SqlParam>());
}

Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql, std::string_view text) {
  const SqlParam param = text;
  return execute_in_writer_scope(store, sql, std::span(&param, 1));
}

Result<CheckedTransaction> begin_checked_transaction(HistoryStore& store) {
  VANTRELL_TRY(refresh_projection_if_changed(store));
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, SqlTransaction::begin(store.connection, "BEGIN DEFERRED"));
  VANTRELL_TRY(check_transaction_snapshot(store));
  return CheckedTransaction(std::move(transaction));
}

}  // namespace vantrell
