#include "core/store/lan_history_import.h"

#include <optional>

#include "core/list_items/change_payloads.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/store/history_records.h"
#include "core/store/lan_message_store.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

bool is_true(const json::Object& payload, std::string_view key) {
  const json::Value* value = payload.find(key);
  return value != nullptr && value->as_bool() != nullptr && *value->as_bool();
}

// Stores the record and marks the message, in one transaction under the
// store lock. The stored record when the message asked for an import that
// had not happened yet; nothing when there was nothing to do.
Result<std::optional<ClipRecord>> import_under_lock(HistoryStore& store, std::string_view message_id,
                                                    ClipRecord record) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_ASSIGN_OR_RETURN(auto text, lan_message_payload(store, message_id));
  VANTRELL_ASSIGN_OR_RETURN(auto payload, json::json_from_slice(text.value_or(std::string())));
  json::Object* message = payload.as_object();
  if (message == nullptr || !is_true(*message, "historyImportRequested")) return std::optional<ClipRecord>();
  if (is_true(*message, "historyImportCompleted")) return std::optional<ClipRecord>();

  VANTRELL_TRY(insert_clip_record(store, record));
  message->insert_or_assign("historyItemId", record.id);
  message->insert_or_assign("historyImportCompleted", true);
  message->erase("historyImportError");
  VANTRELL_TRY(update_lan_message_payload(store, message_id, json::json_to_vec(payload)));
  VANTRELL_TRY(transaction.commit());
  return std::optional<ClipRecord>(std::move(record));
}

}  // namespace

Status import_lan_history_item(const SharedHistoryStore& store, const HistoryChangeAnnouncer& announcer,
                               std::string_view message_id, ClipRecord record) {
  Result<std::optional<ClipRecord>> imported;
  {
    auto locked = store.lock();
    imported = import_under_lock(*locked, message_id, std::move(record));
  }
  if (!imported) return fail(imported.error());
  if (!*imported) return {};
  const ClipRecord stored[] = {std::move(**imported)};
  announcer.notify_host_event("clipChanged",
                              clip_changed_payload(stored, {}, *announcer.clock, *announcer.item_services));
  announcer.notify_history_changed();
  return {};
}

}  // namespace vantrell
