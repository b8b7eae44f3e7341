#pragma once

#include <string>
#include <string_view>

// The forms in which process names are compared and stored.
namespace vantrell {

// Trimmed, with ".exe" appended unless the name already ends in ".exe" in any
// letter case. The letter case of the name is kept; a blank name gives the
// empty text.
std::string normalize_process_exe_name(std::string_view name);

// Trimmed, then a trailing ".exe" removed as often as it occurs, then a
// trailing ".EXE" removed as often as it occurs; a suffix in mixed letter
// case ("notepad.Exe") stays.
std::string process_name_key(std::string_view name);

}  // namespace vantrell
