#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/json/json_value.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"
#include "platform/registry.h"

// Handing Win+V over to the program and back: the per-user registry values
// that switch the system clipboard history off and make Explorer leave Win+V
// alone, the notice shown afterwards, and the optional Explorer restart.
// Nothing here holds the host lock; callers release it first.
namespace vantrell {

inline constexpr std::string_view kWinVLogTarget = "vantrell_core::win_v";
inline constexpr std::string_view kIsolatedVariable = "VANTRELL_DRAV_ISOLATED";
inline constexpr std::string_view kExplorerAdvancedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
inline constexpr std::string_view kClipboardKey = "Software\\Microsoft\\Clipboard";
inline constexpr std::string_view kExplorerPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline constexpr std::string_view kSystemPolicyKey = "Software\\Policies\\Microsoft\\Windows\\System";
inline constexpr std::string_view kWinVSkippedText = "headless: Win+V registry write skipped";
inline constexpr std::string_view kWinVFailedText =
    "无法写入注册表以配置 Win+V。请确认当前用户有权限修改 HKCU 下的 Explorer/Clipboard 设置。";
inline constexpr std::string_view kWinVNoticeCaption = "Halvorsten";

// What the takeover uses of the desktop, and the program's modes (asked at
// each use).
struct WinVServices {
  const platform::Desktop* desktop = nullptr;
  std::function<bool()> headless;
  std::function<bool()> dialogs_allowed;
};

namespace disabled_hotkeys {
struct Unchanged {
  friend bool operator==(const Unchanged&, const Unchanged&) = default;
};
struct Set {
  std::string text;
  friend bool operator==(const Set&, const Set&) = default;
};
struct Delete {
  friend bool operator==(const Delete&, const Delete&) = default;
};
}  // namespace disabled_hotkeys
using DisabledHotkeysChange = std::variant<disabled_hotkeys::Unchanged, disabled_hotkeys::Set, disabled_hotkeys::Delete>;

// {"ok", "skipped", "registryChanged", "needsExplorerRestart", "text"}.
json::Value apply_win_v_takeover(const WinVServices& services, bool enable);
void reapply_win_v_takeover_at_startup(const WinVServices& services, bool use_win_v_shortcut);
// Shows the answer's notice (a question box when Explorer must restart);
// returns when the user closed it.
void show_win_v_takeover_notice(const WinVServices& services, const json::Value& result, platform::Hwnd owner);
void restart_windows_explorer(const WinVServices& services);
bool is_win_v_takeover_in_registry(const WinVServices& services);
std::string win_v_takeover_notice_text(bool enable, bool needs_explorer_restart);

std::optional<std::string> read_disabled_hotkeys(platform::Registry& registry);
DisabledHotkeysChange next_disabled_hotkeys_value(std::string_view current, bool enable);
std::optional<std::uint32_t> read_user_dword(platform::Registry& registry, std::string_view key, std::string_view name);
std::expected<void, std::string> write_clipboard_dword(platform::Registry& registry, std::string_view name,
                                                       std::uint32_t value);
std::expected<void, std::string> delete_user_value(platform::Registry& registry, std::string_view key,
                                                   std::string_view name);
std::expected<platform::RegistryKey, std::string> open_user_key_for_write(platform::Registry& registry,
                                                                          std::string_view key);

}  // namespace vantrell
