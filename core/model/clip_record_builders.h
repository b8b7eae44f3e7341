#pragma once

#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/records/clip_record.h"

// Fresh history records. A new record gets a random version-4 UUID as 32
// lower-case hexadecimal digits, one current UTC instant as both creation and
// update time, and the content hash of its text. A failing random source or a
// clock before 1970 ends the process.
namespace vantrell {

// A text record holding a copy of `text`.
ClipRecord new_text_record(std::string_view text, std::string_view source_process_name,
                           const Clock& clock = system_clock());

// The same, taking the text over. Builders of the other kinds start from it
// and then set the kind and their fields.
ClipRecord derive_text_record(std::string text, std::string source_process_name,
                              const Clock& clock = system_clock());

}  // namespace vantrell
