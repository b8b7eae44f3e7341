#include "core/store/lan_message_store.h"

#include <algorithm>
#include <array>

#include "core/json/json_reader.h"
#include "core/store/document_mode.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::array<std::string_view, 5> kAuxiliaryTables = {"lan_peer", "lan_conversation", "lan_message",
                                                              "text_action", "collect_draft"};

// The non-NULL texts of column 0 of a prepared, bound statement.
Result<std::vector<std::string>> read_payloads(SqlStatement& statement) {
  std::vector<std::string> payloads;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto payload, statement.optional_text(0));
    if (payload) payloads.push_back(std::move(*payload));
  }
  return payloads;
}

}  // namespace

Result<bool> lan_message_exists(HistoryStore& store, std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT COUNT(1) FROM lan_message WHERE id=?1"));
  VANTRELL_TRY(statement.bind({id}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int64(0));
  return count > 0;
}

Status insert_lan_message(HistoryStore& store, std::string_view id, std::string_view conversation_id,
                          std::string_view payload) {
  VANTRELL_TRY(execute_in_writer_scope(
      store, "INSERT INTO lan_message(id, conversation_id, payload, created_at) VALUES(?1,?2,?3,?4)",
      {id, conversation_id, payload, store.clock->now_unix_ms()}));
  return {};
}

Result<std::optional<std::string>> lan_message_payload(HistoryStore& store, std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT payload FROM lan_message WHERE id=?1"));
  VANTRELL_TRY(statement.bind({id}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  return statement.optional_text(0);
}

Status update_lan_message_payload(HistoryStore& store, std::string_view id, std::string_view payload) {
  VANTRELL_TRY(execute_in_writer_scope(store, "UPDATE lan_message SET payload=?2 WHERE id=?1", {id, payload}));
  return {};
}

Result<std::vector<std::string>> list_conversation_messages(HistoryStore& store, std::string_view conversation_id) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement, prepare_store_statement(
                          store, "SELECT payload FROM lan_message WHERE conversation_id=?1 ORDER BY created_at ASC"));
  VANTRELL_TRY(statement.bind({conversation_id}));
  return read_payloads(statement);
}

Result<std::vector<json::Value>> latest_conversation_messages(HistoryStore& store, std::string_view conversation_id,
                                                              std::size_t count) {
  std::vector<json::Value> newest_first;
  if (count == 0) return newest_first;
  const auto page_rows = static_cast<std::int64_t>(std::min(count, kConversationPageRows));
  std::int64_t offset = 0;
  for (;;) {
    VANTRELL_ASSIGN_OR_RETURN(
        auto statement, prepare_store_statement(store,
                                                "SELECT payload FROM lan_message WHERE conversation_id=?1 ORDER BY "
                                                "created_at DESC, rowid DESC LIMIT ?2 OFFSET ?3"));
    VANTRELL_TRY(statement.bind({conversation_id, page_rows, offset}));
    std::int64_t rows = 0;
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      ++rows;
      VANTRELL_ASSIGN_OR_RETURN(auto payload, statement.optional_text(0));
      if (!payload) continue;
      auto value = json::json_from_slice(*payload);
      if (!value) continue;  // not JSON: passed over, an older message takes its place
      newest_first.push_back(std::move(*value));
      if (newest_first.size() == count) break;
    }
    if (rows < page_rows || newest_first.size() == count) break;
    offset += rows;
  }
  std::reverse(newest_first.begin(), newest_first.end());
  return newest_first;
}

Result<std::vector<std::string>> list_auxiliary_payloads(HistoryStore& store, std::string_view table) {
  if (std::find(kAuxiliaryTables.begin(), kAuxiliaryTables.end(), table) == kAuxiliaryTables.end()) {
    return fail(Error::core_storage("Unknown auxiliary JSON domain."));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT payload FROM " + std::string(table)));
  return read_payloads(statement);
}

}  // namespace vantrell
