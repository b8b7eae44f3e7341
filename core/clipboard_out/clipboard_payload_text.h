#pragma once

#include <optional>
#include <string>

#include "core/records/clip_record.h"

namespace vantrell {

// The text a record puts into the Unicode text format, or none:
// - text, HTML and rich-edit records: the body (or the one-line preview of at
//   most 4000 characters when there is none), after the paste text options;
// - links: title CR LF address, or the address alone without a title;
// - commands: the body;
// - actions: the action id (none when it cannot be read);
// - images, files, steps and favourite references: none.
std::optional<std::string> record_clipboard_text(const ClipRecord& record, bool append_newline, bool standard_text);

}  // namespace vantrell
