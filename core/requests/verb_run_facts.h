#pragma once

#include <cstdint>
#include <string>

// Facts of the host state that verbs keep (reached under the host lock as a
// part of the host state).
namespace vantrell {

struct VerbRunFacts {
  // The window host operations fall back to when they need one; 0 = none.
  std::uint64_t remembered_target_window = 0;
  // Which kind of command last drove the main window ("setting", ...).
  std::string last_command_origin;
};

}  // namespace vantrell
