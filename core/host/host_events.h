#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host_events/host_event_sink.h"
#include "core/json/json_value.h"
#include "core/list_items/item_services.h"
#include "core/records/clip_record.h"

// Host events: named change notices with JSON payloads, queued on the host's
// sink under the host lock and taken as a whole by the event pump.
namespace vantrell {

// Queues one event under the host lock; payloads are built before the call.
void notify_host_event(HostShared& shared, std::string_view name, json::Value payload);

// "clipChanged": a delta of 1 to 48 records and removed ids, else a reload.
void notify_clip_changed(HostShared& shared, std::span<const ClipRecord> records,
                         std::span<const std::string> removed_ids, const ItemServices& services);
// "favoritesChanged": a delta of at most 48 ids, else a reload.
void notify_favorites_changed(HostShared& shared, std::span<const std::string> upserted_ids,
                              std::span<const std::string> removed_ids);

// Every pending event in arrival order, and how many events the hook rule
// dropped since the last call (the pump then asks for a full refresh).
DrainedHostEvents take_pending_host_events(const Host& host);

// The notifier the event pump waits on.
std::shared_ptr<EventsReady> host_event_wakeup(const Host& host);

// Ignores clipboard changes for one second: the host's own deadline and the
// process-wide one.
void pause_clipboard_capture(const Host& host);

}  // namespace vantrell
