#pragma once

#include <string_view>

#include "core/records/clip_kind.h"

namespace vantrell {

// The kind of a stored kind text, leniently: the ten full names, the short
// names "html", "rich", "richtext" (rich text), "image", "file", "step" and
// "other" (action steps); any other text is plain text. Never fails, so a row
// with a kind this edition does not know still shows up.
ClipKind parse_clip_kind(std::string_view text);

}  // namespace vantrell
