#pragma once

#include <span>
#include <string>

#include "core/base/clock.h"
#include "core/list_items/item_services.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"

// The payloads of the host events that announce changes of the history
// ("clipChanged") and of the favourites ("favoritesChanged"). A payload
// either carries the change (op "delta") or tells listeners to query their
// page again (op "reload"); a delta never carries more than 48 entries.
namespace vantrell {

// Most changed entries (records and removed ids together) a delta carries.
inline constexpr std::size_t kMaxDeltaEntries = 48;

// {ts, op "delta", items, ids} for 1 to 48 changed records and removed ids
// together, the items being the records' list items without a query in the
// order given; {ts, op "reload"} for none or more. `ts` is the clock's Unix
// milliseconds.
json::Value clip_changed_payload(std::span<const ClipRecord> records, std::span<const std::string> removed_ids,
                                 const Clock& clock, const ItemServices& services);

// {ts, op "delta", upsertIds, ids} for at most 48 ids together (none
// included), else {ts, op "reload"}.
json::Value favorites_changed_payload(std::span<const std::string> upserted_ids,
                                      std::span<const std::string> removed_ids, const Clock& clock);

// {ts} alone: what "clipChanged" carries when a history clear starts, is
// cancelled or is committed.
json::Value clip_changed_ts_payload(const Clock& clock);

}  // namespace vantrell
