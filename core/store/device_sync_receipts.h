#pragma once

#include <optional>
#include <string_view>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"
#include "core/store/image_identity.h"

// Receipts of the clipboard events received from paired computers, kept in
// the key-value table: each event is applied once. Storing a receipt also
// stores the received record (unless the newest history already holds the
// same content), raises the origin's high-water mark of sequence numbers and
// keeps only the newest receipts, all in one transaction.
namespace vantrell {

inline constexpr std::string_view kDeviceSyncReceiptPrefix = "device-sync-receipt:";
inline constexpr std::string_view kDeviceSyncHighWaterPrefix = "device-sync-high-water:";

// `receipt_json` is an object with a non-empty `origin` text and a `sequence`
// of decimal digits that fits 64 bits. True when the receipt was new and is
// now stored; false, changing nothing, when the key is stored already. A
// received text or image equal to one of the newest 20 records is not
// stored again: the receipt's `ack` then names that record
// ({"history":"duplicate","historyId":id}). An image compares by the exact
// identities the caller prepared outside the store lock; when a record it
// would need has none, the call fails with kImageCandidatesChangedMessage and
// the caller prepares them again.
Result<bool> store_device_sync_receipt(HistoryStore& store, std::string_view key, std::string_view receipt_json,
                                       const std::optional<ClipRecord>& received,
                                       const PreparedImageCandidates& prepared);

}  // namespace vantrell
