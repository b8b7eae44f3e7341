#pragma once

#include <string_view>

#include "core/records/clip_record.h"
#include "core/storage_core/items/item_row.h"

// Carrying an edited record into a row's payload. An edit is held to the
// row's kind: a field the kind does not carry cannot be set through it, and
// an image changes its file only together with an explicit content hash.
namespace vantrell {

// Reads `current_payload`, applies the fields in which `requested` differs
// from `current` and, when any key changed, writes the payload into
// `new_row.payload_json`. On failure `new_row` is left as it was.
Result<void> apply_record_edit_to_payload(std::string_view current_payload, ItemRow& new_row,
                                              const ClipRecord& current, const ClipRecord& requested);

}  // namespace vantrell
