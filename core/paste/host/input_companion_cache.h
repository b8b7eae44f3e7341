#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

#include "core/host/host.h"

// The two housekeeping steps that close every routing tick: the facts the
// hooks need about the window in front and the window under the cursor,
// taken outside the hooks, and one log record at most every 10 seconds about
// the events the hooks had to let pass while the host was busy.
namespace vantrell {

inline constexpr char kInputGapsTarget[] = "vantrell_core::host::input_gaps";
inline constexpr auto kCompanionFreshFor = std::chrono::milliseconds(250);

void refresh_input_companion_cache(const Host& host);
void report_input_gaps(const Host& host);

// One report's numbers.
struct InputGapReport {
  // host keys, host mouse, host foreground, host list check, chrome keys,
  // chrome mouse, registry, quick-paste kept, canceled, commands dropped.
  std::array<std::uint64_t, 10> increases{};
  std::optional<std::source_location> holder_site;
  std::uint64_t holder_us = 0;
  std::uint64_t slow_holds = 0;
  std::optional<std::source_location> slowest_site;
  std::uint64_t slowest_us = 0;
  std::uint64_t slowest_seconds_ago = 0;
};

// "file.cpp:42": the file name of the site and its line.
std::string code_site_text(const std::source_location& site);
// The message with its fields in their fixed order.
std::string input_gap_report_text(const InputGapReport& report);

}  // namespace vantrell
