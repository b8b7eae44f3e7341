#pragma once

#include "core/records/clip_record.h"

namespace vantrell::platform {
class FileSystem;
}

namespace vantrell {

// Whether a new capture repeats an existing record: equal ids; text kinds
// with the same normalised body (and, for rich kinds, the same rich fields);
// images by content or perceptual hash; files, links and commands by their
// fields or content identity; actions by action id. Step records and
// favourite references match only by id.
bool records_same_content(const ClipRecord& a, const ClipRecord& b, platform::FileSystem& fs);

// Content hashes equal ignoring ASCII case (both non-empty), else perceptual
// hashes byte for byte (both non-blank).
bool image_records_same_content(const ClipRecord& a, const ClipRecord& b);

}  // namespace vantrell
