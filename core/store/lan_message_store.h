#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/store/history_store.h"

// The messages of LAN conversations (table lan_message: id, conversation,
// JSON payload, insertion time) and the payloads of the other auxiliary
// JSON tables.
namespace vantrell {

Result<bool> lan_message_exists(HistoryStore& store, std::string_view id);
// Fails with the database's constraint error for an id already stored.
Status insert_lan_message(HistoryStore& store, std::string_view id, std::string_view conversation_id,
                          std::string_view payload);
// The payload (absent when NULL); a missing row is an error.
Result<std::optional<std::string>> lan_message_payload(HistoryStore& store, std::string_view id);
// An id without a row changes nothing and is no error.
Status update_lan_message_payload(HistoryStore& store, std::string_view id, std::string_view payload);
// Every payload of the conversation, oldest first.
Result<std::vector<std::string>> list_conversation_messages(HistoryStore& store, std::string_view conversation_id);
// The newest `count` payloads that are valid JSON, oldest first; read in
// pages of at most 500 rows.
Result<std::vector<json::Value>> latest_conversation_messages(HistoryStore& store, std::string_view conversation_id,
                                                              std::size_t count);
// Every payload of one auxiliary table: "lan_peer", "lan_conversation",
// "lan_message", "text_action" or "collect_draft". Any other name is refused
// ("Unknown auxiliary JSON domain."): table names never come from outside.
Result<std::vector<std::string>> list_auxiliary_payloads(HistoryStore& store, std::string_view table);

inline constexpr std::size_t kConversationPageRows = 500;

}  // namespace vantrell
