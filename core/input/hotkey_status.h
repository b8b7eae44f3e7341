#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/input/global_hotkey.h"
#include "core/json/json_value.h"

// What became of each of the five global input bindings after an apply, with
// the message the settings window shows, and the choice of notices after a
// settings page changed. Pure.
namespace vantrell {

enum class HotkeyStatus : std::uint8_t { Disabled = 0, Registered = 1, Failed = 2 };

struct HotkeyStatusEntry {
  std::string key;      // the setting key
  std::string label;    // the name shown to the user
  std::string hotkey;   // canonical text; empty when disabled
  std::string message;
  HotkeyStatus status = HotkeyStatus::Disabled;
  friend bool operator==(const HotkeyStatusEntry&, const HotkeyStatusEntry&) = default;
};

// The hotkey texts an apply reads.
struct HotkeyTexts {
  std::string clip_toggle;
  std::string favor_toggle;
  std::string quick_paste;
  std::string super_menu;
  bool use_win_v = false;
};

// One entry of a system hotkey; adds its canonical text to `seen` when accepted.
HotkeyStatusEntry hotkey_status_entry(std::string_view key, std::string_view label, std::string_view hotkey,
                                      std::vector<std::string>& seen, bool listener_running);
// The five entries in their fixed order: clip toggle, favourites, quick paste,
// Win+V, super menu.
std::vector<HotkeyStatusEntry> build_hotkey_status_list(const HotkeyTexts& texts, bool listener_running);
// The registrations for the entries that are to be registered, in list order.
std::vector<HotkeyRegistration> collect_hotkey_registrations(const std::vector<HotkeyStatusEntry>& entries);
// Folds the listener's answers into the entries.
void apply_registration_results(std::vector<HotkeyStatusEntry>& entries,
                                const std::vector<HotkeyRegistrationResult>& results);

// The hotkey setting keys a settings page changed.
std::vector<std::string> changed_hotkey_keys(std::string_view page_id, const HotkeyTexts& before,
                                             const HotkeyTexts& after);
// {"level", "text", "fieldKey"} objects: failures of named keys first, then the
// other named keys, then the other failures.
std::vector<json::Value> hotkey_notices(const std::vector<HotkeyStatusEntry>& entries,
                                        const std::vector<std::string>& keys);

}  // namespace vantrell
