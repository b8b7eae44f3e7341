#pragma once

#include <string_view>

#include "core/base/error.h"
#include "core/records/clip_kind.h"

// The kind names of the newer storage layout's item rows and of the history
// list queries: "text", "html", "image", "files", "im_rich", "link",
// "command", "steps", "action", "folder" (exact, case-sensitive).
namespace vantrell {

// Any other text fails with "Unsupported core item type; no text fallback is
// allowed."
Result<ClipKind> parse_core_item_type(std::string_view name);

std::string_view core_item_type_name(ClipKind kind);

}  // namespace vantrell
