#include "core/windows/host/window_state_file.h"

#include <cmath>

#include "core/base/local_time.h"
#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "core/windows/window_placement.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

std::int32_t round_or_zero(double value) { return round_saturated(value); }

}  // namespace

SavedWindowState new_saved_window_state(std::string name, double left, double top, double width, double height,
                                        const Clock& clock) {
  SavedWindowState state;
  const bool main = name == "main_host_window_webview" || name == "app_host_window_webview";
  state.name = std::move(name);
  state.left = left;
  state.top = top;
  state.width = width;
  state.height = height;
  const UtcDateTime now = clock.now_utc();
  state.last_update_time = LocalDateTime{now, static_cast<std::int32_t>(local_utc_offset_at(now).count())};
  state.monitor_left = true;
  state.monitor_top = true;
  state.monitor_width = main;
  state.monitor_height = main;
  return state;
}

std::string window_state_path(std::string_view data_root, std::string_view name) {
  return join_windows_path(join_windows_path(data_root, kWindowStateFolder), std::string(name) + ".json");
}

std::optional<SavedWindowState> load_saved_window_state(platform::FileSystem& fs, std::string_view data_root,
                                                        std::string_view name) {
  auto bytes = fs.read_file(window_state_path(data_root, name));
  if (!bytes) return std::nullopt;
  auto state = saved_window_state_from_json(*bytes);
  if (!state) return std::nullopt;
  return std::move(*state);
}

std::optional<std::string> write_saved_window_state(const ConfigIo& io, std::string_view data_root,
                                                    const SavedWindowState& state) {
  const std::string path = window_state_path(data_root, state.name);
  if (auto saved = save_settings_file(io, path, saved_window_state_to_value(state)); !saved) {
    return saved.error().to_string();
  }
  return std::nullopt;
}

RestorePlacement compute_restore_placement(platform::Monitors& monitors, const SavedWindowState& state,
                                           std::optional<std::pair<double, double>> default_size) {
  double width = state.width;
  double height = state.height;
  if (default_size) {
    if (!state.monitor_width && std::isfinite(default_size->first) && default_size->first > 0) {
      width = default_size->first;
    }
    if (!state.monitor_height && std::isfinite(default_size->second) && default_size->second > 0) {
      height = default_size->second;
    }
  }
  const auto reference = state.physical_position.value_or(
      std::pair{round_or_zero(state.left), round_or_zero(state.top)});
  double x = state.physical_position ? reference.first : state.left;
  double y = state.physical_position ? reference.second : state.top;
  const auto monitor = monitor_info_at_point(monitors, reference.first, reference.second);
  double scale = 1.0;
  if (monitor) {
    scale = std::max(monitor->scale_x, 0.1);
    const double area_x = monitor->x / scale;
    const double area_y = monitor->y / scale;
    const double area_width = std::max(monitor->width / scale, 120.0);
    const double area_height = std::max(monitor->height / scale, 80.0);
    width = std::min(std::max(width, 120.0), area_width);
    height = std::min(std::max(height, 80.0), area_height);
    if (state.physical_position) {
      x /= scale;
      y /= scale;
    }
    const auto clamp = [](double value, double origin, double extent, double size) {
      if (std::isnan(value) || value < origin) value = origin;
      return std::min(value, origin + std::max(0.0, extent - size));
    };
    x = clamp(x, area_x, area_width, width);
    y = clamp(y, area_y, area_height, height);
  }
  RestorePlacement placement;
  if (state.monitor_left || state.monitor_top) {
    if (state.physical_position) {
      placement.position = monitor ? RestorePosition{true, round_or_zero(x * scale), round_or_zero(y * scale)}
                                   : RestorePosition{true, reference.first, reference.second};
    } else {
      placement.position = RestorePosition{false, round_or_zero(x), round_or_zero(y)};
    }
  }
  if (state.monitor_width || state.monitor_height) {
    placement.size = std::pair{std::max(round_or_zero(width), 1), std::max(round_or_zero(height), 1)};
  }
  return placement;
}

std::optional<bool> saved_window_flag(const SavedWindowState& state, std::string_view key) {
  auto it = state.properties.find(std::string(key));
  if (it == state.properties.end()) return std::nullopt;
  const std::string_view value = text::trim(it->second);
  if (value == "true" || value == "True") return true;
  if (value == "false" || value == "False") return false;
  auto parsed = json::json_from_slice(it->second);
  if (parsed && parsed->is_bool()) return *parsed->as_bool();
  return std::nullopt;
}

}  // namespace vantrell
