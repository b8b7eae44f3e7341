#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/clip_record.h"

namespace vantrell {

// May return a replacement body text for a captured text (the user's text
// expression); `context` is the expression text of this capture.
using TextRewriteHook = std::function<std::optional<std::string>(std::string_view context, std::string text)>;

// The capture text transform of the text-action engine
// (apply_capture_text_transform) with the hook bound to this capture's
// context. Lets the hook rewrite the body of a text, HTML or rich record (the content
// hash follows the new text), then decides whether the record is kept:
// rich records need rich content or a body, HTML a body, text a non-empty
// body (not only white space under `skip_blank_text`); other kinds are kept.
bool finish_captured_record(ClipRecord& record, std::string_view hook_context, bool skip_blank_text,
                            const TextRewriteHook& text_rewrite_hook);

}  // namespace vantrell
