#include "core/windows/win_v.h"

#include <vector>

#include "core/base/log.h"
#include "core/base/text.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

namespace p = platform;

using Step = std::expected<void, std::string>;

constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::string_view kExplorerRestartCommand = "taskkill /F /IM explorer.exe & start explorer.exe";

bool skipped(const WinVServices& services) {
  if (services.headless && services.headless()) return true;
  const auto isolated = services.desktop->system->environment().get(kIsolatedVariable);
  return isolated && *isolated == "1";
}

bool dialogs_allowed(const WinVServices& services) { return services.dialogs_allowed && services.dialogs_allowed(); }

json::Value answer(bool ok, bool skipped_run, bool registry_changed, bool needs_restart, std::string_view text) {
  json::Object out;
  out.push_back("ok", json::Value(ok));
  out.push_back("skipped", json::Value(skipped_run));
  out.push_back("registryChanged", json::Value(registry_changed));
  out.push_back("needsExplorerRestart", json::Value(needs_restart));
  out.push_back("text", json::Value(text));
  return json::Value(std::move(out));
}

// The registry work of a takeover or give-back; the error text of the
// first step that failed.
std::expected<std::pair<bool, bool>, std::string> run_takeover(p::Registry& registry, bool enable) {
  const DisabledHotkeysChange change = next_disabled_hotkeys_value(read_disabled_hotkeys(registry).value_or(""), enable);
  bool hotkeys_changed = false;
  if (const auto* set = std::get_if<disabled_hotkeys::Set>(&change)) {
    auto key = open_user_key_for_write(registry, kExplorerAdvancedKey);
    if (!key) return std::unexpected(key.error());
    const std::vector<std::uint8_t> data = p::reg_sz_data(set->text);
    const p::RegStatus status = registry.set_value(*key, "DisabledHotkeys", p::kRegSz, data);
    registry.close_key(*key);
    if (status != 0) return std::unexpected("RegSetValueExW sz failed: " + std::to_string(status));
    hotkeys_changed = true;
  } else if (std::holds_alternative<disabled_hotkeys::Delete>(change)) {
    if (auto deleted = delete_user_value(registry, kExplorerAdvancedKey, "DisabledHotkeys"); !deleted) {
      return std::unexpected(deleted.error());
    }
    hotkeys_changed = true;
  }

  const std::optional<std::uint32_t> history = read_user_dword(registry, kClipboardKey, "EnableClipboardHistory");
  const std::optional<std::uint32_t> cloud = read_user_dword(registry, kClipboardKey, "EnableCloudClipboard");
  const std::uint32_t target = enable ? 0 : 1;
  if (auto written = write_clipboard_dword(registry, "EnableClipboardHistory", target); !written) {
    return std::unexpected(written.error());
  }
  if (auto written = write_clipboard_dword(registry, "EnableCloudClipboard", target); !written) {
    return std::unexpected(written.error());
  }
  bool registry_changed = history != target || cloud != target || hotkeys_changed;
  bool needs_restart = hotkeys_changed;

  if (!enable) {
    struct Policy {
      std::string_view key;
      std::string_view name;
      std::uint32_t removed_when;
    };
    constexpr Policy kPolicies[] = {{kExplorerPolicyKey, "DisallowClipboardHistory", 1},
                                    {kSystemPolicyKey, "AllowClipboardHistory", 0},
                                    {kSystemPolicyKey, "AllowCrossDeviceClipboard", 0}};
    for (const Policy& policy : kPolicies) {
      if (read_user_dword(registry, policy.key, policy.name) != policy.removed_when) continue;
      if (auto deleted = delete_user_value(registry, policy.key, policy.name); !deleted) {
        return std::unexpected(deleted.error());
      }
      registry_changed = true;
      needs_restart = true;
    }
  }
  return std::pair{registry_changed, needs_restart};
}

}  // namespace

std::string win_v_takeover_notice_text(bool enable, bool needs_explorer_restart) {
  std::string text = enable ? "已启用 Win+V 打开剪贴板：已修改注册表以禁用系统剪贴板历史，并尝试注册 Win+V 全局快捷键。"
                            : "已关闭 Win+V 接管，并尝试恢复系统剪贴板历史相关注册表项。";
  if (needs_explorer_restart) {
    text += enable ? "\n\n需要重启 Windows 资源管理器后 Win+V 才会从系统释放。是否立即重启资源管理器？"
                   : "\n\n需要重启 Windows 资源管理器后系统 Win+V 才会恢复。是否立即重启资源管理器？";
  }
  return text;
}

json::Value apply_win_v_takeover(const WinVServices& services, bool enable) {
  if (skipped(services)) return answer(true, true, false, false, kWinVSkippedText);
  auto done = run_takeover(*services.desktop->registry, enable);
  if (!done) {
    log::target(kWinVLogTarget).warn("Win+V registry write failed: {}", done.error());
    return answer(false, false, false, false, kWinVFailedText);
  }
  const auto [registry_changed, needs_restart] = *done;
  return answer(true, false, registry_changed, needs_restart, win_v_takeover_notice_text(enable, needs_restart));
}

void reapply_win_v_takeover_at_startup(const WinVServices& services, bool use_win_v_shortcut) {
  if (!use_win_v_shortcut || skipped(services)) return;
  if (is_win_v_takeover_in_registry(services)) return;
  (void)apply_win_v_takeover(services, true);
}

void show_win_v_takeover_notice(const WinVServices& services, const json::Value& result, p::Hwnd owner) {
  if (!dialogs_allowed(services)) return;
  p::Dialogs& dialogs = *services.desktop->dialogs;
  const auto info_box = [&](std::string text) {
    dialogs.message_box({owner, std::move(text), std::string(kWinVNoticeCaption), p::kMbIconInformation});
  };
  if (!result.is_object()) {
    info_box(std::string(kWinVFailedText));
    return;
  }
  const json::Value* ok_value = result.find("ok");
  const json::Value* restart_value = result.find("needsExplorerRestart");
  const bool ok = ok_value != nullptr && ok_value->as_bool() != nullptr && *ok_value->as_bool();
  const bool restart = restart_value != nullptr && restart_value->as_bool() != nullptr && *restart_value->as_bool();
  std::string text;
  if (const json::Value* text_value = result.find("text")) {
    if (const std::string* s = text_value->as_string()) {
      text = *s;
    } else if (!ok) {
      text = std::string(kWinVFailedText);
    }
  } else if (!ok) {
    info_box(std::string(kWinVFailedText));
    return;
  }
  if (ok && restart) {
    const int choice = dialogs.message_box(
        {owner, std::move(text), std::string(kWinVNoticeCaption), p::kMbYesNo | p::kMbIconQuestion});
    if (choice == p::kIdYes) restart_windows_explorer(services);
    return;
  }
  info_box(std::move(text));
}

void restart_windows_explorer(const WinVServices& services) {
  if (!dialogs_allowed(services)) return;
  const p::Environment& environment = services.desktop->system->environment();
  std::string windows_folder = environment.get("WINDIR").value_or("");
  if (windows_folder.empty()) windows_folder = environment.get("SystemRoot").value_or("");
  if (windows_folder.empty()) windows_folder = "C:\\Windows";
  while (windows_folder.ends_with('\\')) windows_folder.pop_back();
  p::SpawnRequest request;
  // A fixed command line: nothing the user typed goes into it.
  request.program = windows_folder + "\\System32\\cmd.exe";
  request.arguments = {"/C", std::string(kExplorerRestartCommand)};
  request.no_window = true;
  (void)services.desktop->processes->spawn(request);
}

bool is_win_v_takeover_in_registry(const WinVServices& services) {
  const std::optional<std::string> current = read_disabled_hotkeys(*services.desktop->registry);
  return current && current->find_first_of("Vv") != std::string::npos;
}

std::optional<std::string> read_disabled_hotkeys(p::Registry& registry) {
  auto key = registry.open_key(kExplorerAdvancedKey);
  if (!key) return std::nullopt;
  auto value = registry.query_value(*key, "DisabledHotkeys");
  registry.close_key(*key);
  // A value that cannot be sized (missing, among others) reads as size 0:
  // the empty text.
  if (!value) return std::string();
  std::u16string units;
  for (std::size_t i = 0; i + 1 < value->data.size(); i += 2) {
    units.push_back(static_cast<char16_t>(value->data[i] | (value->data[i + 1] << 8)));
  }
  while (!units.empty() && units.back() == 0) units.pop_back();
  return text::utf16_to_utf8(units);
}

DisabledHotkeysChange next_disabled_hotkeys_value(std::string_view current, bool enable) {
  std::string upper(current);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const bool has_v = upper.find('V') != std::string::npos;
  if (enable) {
    if (has_v) return disabled_hotkeys::Unchanged{};
    return disabled_hotkeys::Set{std::string(current) + "V"};
  }
  if (!has_v) return disabled_hotkeys::Unchanged{};
  std::erase(upper, 'V');
  if (upper.empty()) return disabled_hotkeys::Delete{};
  return disabled_hotkeys::Set{upper};
}

std::optional<std::uint32_t> read_user_dword(p::Registry& registry, std::string_view key, std::string_view name) {
  auto opened = registry.open_key(key);
  if (!opened) return std::nullopt;
  auto value = registry.query_value(*opened, name);
  registry.close_key(*opened);
  if (!value || value->data.size() > 4) return std::nullopt;
  std::uint32_t out = 0;
  for (std::size_t i = 0; i < value->data.size(); ++i) out |= static_cast<std::uint32_t>(value->data[i]) << (8 * i);
  return out;
}

std::expected<void, std::string> write_clipboard_dword(p::Registry& registry, std::string_view name,
                                                       std::uint32_t value) {
  auto key = open_user_key_for_write(registry, kClipboardKey);
  if (!key) return std::unexpected(key.error());
  const std::uint8_t data[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  const p::RegStatus status = registry.set_value(*key, name, p::kRegDword, data);
  registry.close_key(*key);
  if (status != 0) return std::unexpected("RegSetValueExW dword failed: " + std::to_string(status));
  return {};
}

std::expected<void, std::string> delete_user_value(p::Registry& registry, std::string_view key,
                                                   std::string_view name) {
  auto opened = open_user_key_for_write(registry, key);
  if (!opened) return std::unexpected(opened.error());
  const p::RegStatus status = registry.delete_value(*opened, name);
  registry.close_key(*opened);
  if (status != 0 && status != kErrorFileNotFound) return std::unexpected("RegDeleteValueW failed: " + std::to_string(status));
  return {};
}

std::expected<p::RegistryKey, std::string> open_user_key_for_write(p::Registry& registry, std::string_view key) {
  auto opened = registry.create_key(key);
  if (!opened) return std::unexpected("RegCreateKeyExW failed: " + std::to_string(opened.error()));
  return *opened;
}

}  // namespace vantrell
