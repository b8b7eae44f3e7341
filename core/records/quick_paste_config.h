#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// Quick paste and its shortcuts: the whole of `QuickPasteConfig.json`
// (PascalCase keys). A new value is the default record. On reading only
// `MouseWheelTrigger` may be missing (it becomes "none"): the configuration
// loader completes a file from the default record before the reader runs.
// The record holds any value; the settings form keeps the ranges.
struct QuickPasteConfig {
  std::int32_t list_limit = 25;
  std::string mouse_wheel_trigger = "none";  // "none", "x1", "x2"
  bool remember_selection = true;
  std::int32_t selection_memory_seconds = 10;
  std::string shortcut1_action = "Auto";
  std::string shortcut2_action = "Auto";
  bool enable_delete_shortcut = true;
  bool enable_paste_enter_shortcut = true;
  bool enable_fifo_shortcut = true;
  std::int32_t burst_gap_seconds = 45;
  std::int32_t max_queue_length = 12;
  std::int32_t session_idle_seconds = 60;

  friend bool operator==(const QuickPasteConfig&, const QuickPasteConfig&) = default;
};

// The four global hotkeys as key texts ("Ctrl+Oem3"); an empty text turns a
// hotkey off. Every key may be missing on reading.
struct GlobalHotkeys {
  std::string hotkey_show_clipboard = "Ctrl+Oem3";
  std::string hotkey_favor_toggle = "Ctrl+Shift+Oem3";
  std::string hotkey_quick_paste = "Alt+Oem3";
  std::string hotkey_super_menu = "Win+Oem3";

  friend bool operator==(const GlobalHotkeys&, const GlobalHotkeys&) = default;
};

Result<QuickPasteConfig> quick_paste_config_from_value(const json::Value& value);
json::Value quick_paste_config_to_value(const QuickPasteConfig& config);
Result<GlobalHotkeys> global_hotkeys_from_value(const json::Value& value);
json::Value global_hotkeys_to_value(const GlobalHotkeys& hotkeys);

const json::RecordCodec<QuickPasteConfig>& json_record_codec(std::type_identity<QuickPasteConfig>);
const json::RecordCodec<GlobalHotkeys>& json_record_codec(std::type_identity<GlobalHotkeys>);

}  // namespace vantrell
