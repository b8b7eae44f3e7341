#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The one form in which process names are compared and stored: trimmed, with
// ".exe" appended unless the name already ends in ".exe" in any letter case.
// The letter case of the name is kept; a blank name gives the empty text.
std::string normalize_process_exe_name(std::string_view name);

}  // namespace vantrell
