#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/fs.h"

// The checks the native host service makes before it takes anything: the
// API port and, for an isolated (test or headless) instance, its data root.
namespace vantrell::app {

inline constexpr std::array<std::uint16_t, 4> kReservedApiPorts = {28865, 18765, 18776, 28766};
inline constexpr std::string_view kTestRootVariable = "VANTRELL_DRAV_TEST_ROOT";

using CheckResult = std::expected<void, std::string>;

// A reserved port is refused whenever it is named explicitly or the instance
// is isolated; port 0 (the system's choice) only suits an isolated instance.
CheckResult check_reserved_port(std::uint16_t port, bool test_instance);

// The isolated instance's data root: a child (existing or not) of the
// isolated test parent, without "..", made absolute against the current
// folder. `test_parent` is VANTRELL_DRAV_TEST_ROOT's Windows path, or the
// built-in default when the variable is unset.
std::expected<std::string, std::string> resolve_isolated_data_root(platform::FileSystem& fs,
                                                                   std::string_view test_parent,
                                                                   std::string_view data_root);

// VANTRELL_DRAV_TEST_ROOT as a Windows path (a host path is converted), or
// the folder ".tmp" of the source tree.
std::string isolated_test_parent(platform::FileSystem& fs, const platform::Environment& environment);

}  // namespace vantrell::app
