#include "core/store/store_kv.h"

#include "core/store/document_mode.h"
#include "core/store/store_writer.h"

namespace vantrell {

Result<std::optional<std::string>> kv_get(HistoryStore& store, std::string_view key) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, "SELECT value FROM kv WHERE key=?1"));
  VANTRELL_TRY(statement.bind({key}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<std::string>();
  return statement.optional_text(0);
}

Status kv_set(HistoryStore& store, std::string_view key, std::string_view value) {
  VANTRELL_TRY(execute_in_writer_scope(
      store, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
      {key, value}));
  return {};
}

}  // namespace vantrell
