#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/records/clip_record.h"

namespace vantrell::text_actions {

// The capture's text transform: takes a copy of a body text and answers a
// replacement, or nothing to leave it.
using CaptureTextTransform = std::function<std::optional<std::string>(std::string text)>;

// Lets the transform rewrite the body of a text, HTML or rich record (the
// content hash follows the new text), then answers whether the record still
// holds content: rich records need rich content or a body, HTML a body,
// text a non-empty body (more than white space under `skip_blank`); other
// kinds always do. The capture drops the records answered false.
bool apply_capture_text_transform(ClipRecord& record, const CaptureTextTransform& transform, bool skip_blank);

}  // namespace vantrell::text_actions
