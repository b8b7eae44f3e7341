#pragma once

#include <span>
#include <string>

#include "core/base/error.h"

// The command line of simdesk: each command becomes one control-socket
// request (a JSON line, see platform/sim/control_commands.h).
namespace vantrell::simdesk {

// The request line for the arguments after the program name and options.
Result<std::string> request_for(std::span<const std::string> args);

// The help text.
std::string usage();

}  // namespace vantrell::simdesk
