#pragma once

#include <optional>

#include "core/capture/capture_settings.h"
#include "core/host_events/host_event_sink.h"
#include "core/list_items/item_services.h"
#include "core/model/item_version_key.h"
#include "core/records/clip_record.h"
#include "core/store/shared_history_store.h"

// Storing a captured record: a repeat of one of the 20 newest items moves
// that item to the top instead of adding a copy; a failed write is tried
// three times, 250 ms apart.
namespace vantrell {

inline constexpr int kPersistAttempts = 3;
inline constexpr std::chrono::milliseconds kPersistRetryDelay{250};
inline constexpr std::size_t kDedupWindow = 20;

struct CapturePersistInputs {
  SharedHistoryStore store;
  HostEventSink sink;
  CaptureSettingsCells settings;
  Clock* clock = nullptr;
  ItemServices item_services;  // for the list items of the "clipChanged" payload
};

// Stores or bumps the record, announces it ("clipChanged"), runs the
// deferred action and tells the record observer; after three failures calls
// the persist-failure handler instead. Returns the stored record.
std::optional<ClipRecord> persist_capture(ClipRecord record, std::optional<OneShotAction> deferred_action,
                                          const CapturePersistInputs& inputs);

// One attempt of an image record's store step, under the store lock, with
// the version keys the identity backfill returned: fails with the
// candidates-changed error when an image record appeared or changed since.
Result<ClipRecord> persist_image_locked(const CapturePersistInputs& inputs, const ClipRecord& record,
                                        const ItemVersionKeys& prepared,
                                        const std::unordered_set<std::string>& pending_clear);

}  // namespace vantrell
