#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/list_items/item_services.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"
#include "core/store/shared_history_store.h"

// An item received from a paired computer may ask to be kept in the
// receiver's history as well. The request and its outcome live in the
// received LAN message itself (its JSON payload in lan_message), so that the
// item is imported exactly once.
namespace vantrell {

// What the import tells the rest of the program once it stored an item. The
// host fills it; every member must be set.
struct HistoryChangeAnnouncer {
  // Queues a host event (name, payload) for the desktop and the event stream.
  std::function<void(std::string_view name, json::Value payload)> notify_host_event;
  // Raises the host's history-changed flag.
  std::function<void()> notify_history_changed;
  const Clock* clock = nullptr;
  const ItemServices* item_services = nullptr;
};

// When the message's payload asks for it (`historyImportRequested` true) and
// it was not imported before (`historyImportCompleted` true), stores the
// record and marks the message (`historyItemId`, `historyImportCompleted`,
// no `historyImportError`) in one transaction; then, with the store lock
// released, announces "clipChanged" with the stored item. Takes the store
// lock itself: never call it with the lock held. On failure nothing of the
// attempt remains and nothing is announced.
Status import_lan_history_item(const SharedHistoryStore& store, const HistoryChangeAnnouncer& announcer,
                               std::string_view message_id, ClipRecord record);

}  // namespace vantrell
