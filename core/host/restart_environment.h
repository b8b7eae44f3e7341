#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/environment.h"

// The restart-managed environment variables carried from a predecessor to a
// replacement started through the desktop Shell, which would otherwise
// inherit the Shell's environment. The predecessor writes them into one
// command-line argument (a base64url JSON object of strings); the
// replacement, first thing at start-up, makes its own restart-managed
// variables exactly equal to the carried ones.
namespace vantrell {

inline constexpr std::string_view kRestartEnvironmentPrefix = "--vantrell-restart-environment=";
// Longest encoded part the reader accepts.
inline constexpr std::size_t kMaxRestartEnvironmentBytes = 32'768;

// Whether a variable name is restart-managed (ASCII case ignored); an empty
// name never is.
bool is_restart_managed_variable(std::string_view name);

// The restart overrides of an environment, as compact JSON: one member per
// restart-managed variable, upper-cased names in byte order (the later of two
// equal names wins), a relative data-root override made absolute against
// `current_directory` (empty: carried unchanged).
std::string restart_overrides_json(const platform::Environment::Variables& variables,
                                   std::string_view current_directory);

// Replaces every marker in `arguments` by the current one, appended last.
void append_restart_environment_marker(std::vector<std::string>& arguments,
                                       const platform::Environment& environment,
                                       std::string_view current_directory);

// Reads the marker of `arguments` (program path first) and makes the
// restart-managed variables of `environment` equal to the carried ones.
// Without a marker the arguments come back unchanged and nothing changes.
// Errors ("Invalid restart environment marker.", "Invalid restart
// environment override.") leave the environment untouched. On success the
// arguments come back without marker arguments.
Result<std::vector<std::string>> apply_restart_environment(platform::Environment& environment,
                                                           std::span<const std::string> arguments);

}  // namespace vantrell
