#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/clock.h"
#include "core/config/config_file.h"
#include "core/records/saved_window_state.h"
#include "platform/desktop.h"

// One host window's saved state in its own file under the data root
// ("WindowState\<key>.json"), and what restoring reads from it: the
// placement fitted into the current monitor's work area and the boolean
// properties.
namespace vantrell {

inline constexpr std::string_view kWindowStateFolder = "WindowState";

// A record built now: position restored always, size only for the main
// window's keys.
SavedWindowState new_saved_window_state(std::string name, double left, double top, double width, double height,
                                        const Clock& clock);

std::string window_state_path(std::string_view data_root, std::string_view name);

// The record, or none for a missing, unreadable or invalid file.
std::optional<SavedWindowState> load_saved_window_state(platform::FileSystem& fs, std::string_view data_root,
                                                        std::string_view name);

// Writes the whole record through the configuration writer; its error text
// on failure, the previous file kept.
std::optional<std::string> write_saved_window_state(const ConfigIo& io, std::string_view data_root,
                                                    const SavedWindowState& state);

struct RestorePosition {
  bool physical = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const RestorePosition&, const RestorePosition&) = default;
};

struct RestorePlacement {
  std::optional<RestorePosition> position;
  std::optional<std::pair<std::int32_t, std::int32_t>> size;  // logical pixels
  friend bool operator==(const RestorePlacement&, const RestorePlacement&) = default;
};

// The saved geometry fitted into the work area of the monitor nearest to
// its position.
RestorePlacement compute_restore_placement(platform::Monitors& monitors, const SavedWindowState& state,
                                           std::optional<std::pair<double, double>> default_size);

// "true"/"True" and "false"/"False" (white space around ignored), or a JSON
// boolean; none for a missing key or any other text.
std::optional<bool> saved_window_flag(const SavedWindowState& state, std::string_view key);

}  // namespace vantrell
