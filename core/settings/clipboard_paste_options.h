#pragma once

#include <string>
#include <string_view>

#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/json/json_value.h"

// In which forms the content on the clipboard can be saved as a favourite:
// {"options": [{"key", "label"}, ...]} with the automation action first,
// then the files, then the text. The labels are Chinese in every language.
namespace vantrell {

json::Value clipboard_paste_options(const ClipboardSnapshot& snapshot);

// The title of the automation action in action data; empty when the data
// cannot be read or names no title.
std::string parse_action_payload(std::string_view data);

// A text shown on one line: line breaks as "⏎", at most ten characters and
// up to three full stops for what was cut.
std::string paste_option_text_preview(std::string_view text);

}  // namespace vantrell
