#pragma once

#include "core/base/error.h"
#include "core/records/clip_record.h"

namespace vantrell {

// Whether a history record as stored now is still the record a caller saw:
// the same storage revision (both absent, or equal texts) and equal JSON
// forms (object members compared regardless of their order).
Result<bool> clip_record_unchanged(const ClipRecord& stored, const ClipRecord& seen);

}  // namespace vantrell
