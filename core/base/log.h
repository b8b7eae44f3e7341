#pragma once

#include <filesystem>
#include <string_view>

#include <spdlog/logger.h>

#include "core/base/error.h"

// Logging: one logger per target ("vantrell_core::host"), all writing to the
// same sinks. Before `init` records go to standard error (warnings and
// errors only); after it, to the log file.
//
// Never log secrets: tokens, keys, pairing codes and passwords stay out of
// every message.
namespace vantrell::log {

enum class Level { Off, Error, Warn, Info, Debug, Trace };

// The log file's name inside the log folder.
inline constexpr std::string_view kLogFileName = "vantrell-lisker.log";

// The logger of `name`, created on first use. The reference stays valid for
// the whole process; use it as target("vantrell_core::host").info("{} x", n).
spdlog::logger& target(std::string_view name);

// Sends every record from now on to `folder`/kLogFileName (appending; the
// folder is created when missing) and sets the level. `folder` is a host path.
Status init(const std::filesystem::path& folder, Level level);
// Records from now on are dropped (tests that provoke errors on purpose).
void init_null();
void set_level(Level level);
Level level();
void flush();

// Adds a further destination for every record (a diagnostics writer).
void add_sink(spdlog::sink_ptr sink);

}  // namespace vantrell::log
