#pragma once

#include <span>
#include <string>

namespace vantrell::app {

// Whether these arguments (after the program path) make an interactive
// launch: false when a diagnostic or isolated-run switch stands on its own,
// not as the value of a value-taking option.
bool interactive_launch_of(std::span<const std::string> arguments);

// The process-wide answer: the first call of `decide_interactive_launch`
// fixes it; `is_interactive_launch` is false before that.
bool decide_interactive_launch(std::span<const std::string> arguments);
bool is_interactive_launch();

}  // namespace vantrell::app
