#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/records/clip_record.h"

// The texts shown for a history record in lists, previews and plain-text
// pastes. An absent optional text counts as empty; none of these fails.
namespace vantrell {

// The record as plain text: the body for text kinds, the image path, the
// file paths joined by ",", title CR LF address for links, fixed labels for
// commands and favourite references, the steps' preview, and the action's
// name and parameter.
std::string record_plain_text(const ClipRecord& record);

// The short text of a record: as the plain text, but the file name of the
// first path for files, the title of titled links, and "name:first line of
// the parameter" for actions.
std::string record_preview_text(const ClipRecord& record);

// One line of at most `max_chars` characters (plus "…") for lists: the
// title when it is not blank, else a form by kind.
std::string record_preview_line(const ClipRecord& record, std::size_t max_chars);

// Trimmed; longer than `max_chars` characters, the first `max_chars` and "…".
std::string truncate_with_ellipsis(std::string_view text, std::size_t max_chars);

// The Title of the record's action data when it has one, else `title`.
std::string action_display_name(const ClipRecord& record);

// The text before the first "\n" with every trailing "\r" removed.
std::string_view first_parameter_line(std::string_view parameter);

}  // namespace vantrell
