#pragma once

#include <string>
#include <string_view>

#include "core/records/clip_record.h"

// Two small texts request handlers share: what typing a record sends, and a
// value made safe for a window route ("/quick-edit?id=").
namespace vantrell {

// A link: its body unless blank, else its title, else empty. Any other
// record: its body unless empty, else its one-line preview (4000 characters).
std::string record_text_for_typing(const ClipRecord& record);

// Every UTF-8 byte except ASCII letters, digits and "-", ".", "_", "~" as
// "%" and two upper-case hexadecimal digits.
std::string percent_encode_component(std::string_view text);

}  // namespace vantrell
