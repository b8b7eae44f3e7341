#pragma once

#include <functional>

#include "core/json/json_value.h"
#include "core/settings/settings_form.h"

// What the settings requests need of the windows and of the hotkey side,
// which need the host itself. Absent members are services that are absent:
// hotkey texts are then kept as given, nothing is re-registered, and the
// window integrations are skipped.
namespace vantrell {

struct Host;

struct SettingsServices {
  settings_form::HotkeyTextCanonicalizer canonical_hotkey_text;
  std::function<void(const Host& host)> apply_global_hotkey_settings;
  // Takes over (or gives back) the system's Win+V; answers an object whose
  // "ok" says whether it worked.
  std::function<json::Value(const Host& host, bool take_over)> apply_win_v_takeover;
  // What follows a takeover attempt for the clipboard window (a notice).
  std::function<void(const Host& host, const json::Value& result)> win_v_takeover_follow_up;
  // Starts or stops the no-focus keyboard mode of the shown clipboard window.
  std::function<void(const Host& host, bool start)> set_no_focus_keyboard_mode;
  // The user settings (the reopen history's) were saved and stored; the
  // Explorer recorder follows its switch and limit.
  std::function<void(const Host& host)> user_settings_changed;
  // Forgets the remembered quick-paste selection.
  std::function<void(const Host& host)> forget_quick_paste_selection;
};

}  // namespace vantrell
