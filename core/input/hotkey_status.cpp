#include "core/input/hotkey_status.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/input/hotkey_text.h"
#include "platform/hotkeys.h"

namespace vantrell {
namespace {

constexpr std::string_view kClipToggleLabel = "显示/隐藏剪贴板窗口";
constexpr std::string_view kFavorToggleLabel = "收藏面板";
constexpr std::string_view kQuickPasteLabel = "便捷粘贴";
constexpr std::string_view kWinVLabel = "Win+V 打开剪贴板";
constexpr std::string_view kSuperMenuLabel = "超级菜单";
constexpr std::string_view kQuickPasteHint =
    "便捷粘贴已启用（按住 Alt，` 下一条，Q 上一条，1/2 选操作，D 删除，E 粘贴并回车，F 连续粘贴，松开 Alt 粘贴）。";

std::uint32_t id_of_key(std::string_view key) {
  if (key == "HotkeyClipToggle") return kHotkeyClipToggle;
  if (key == "HotkeyFavorToggle") return kHotkeyFavorToggle;
  if (key == "UseWinVShortcut") return kHotkeyWinV;
  if (key == "HotkeySuperMenu") return kHotkeySuperMenu;
  return 0;
}

bool seen_before(const std::vector<std::string>& seen, std::string_view canonical) {
  return std::ranges::any_of(seen, [&](const std::string& s) { return text::equals_ascii_ci(s, canonical); });
}

std::string failure_message(const HotkeyStatusEntry& entry, std::string_view reason) {
  return entry.label + " 快捷键 " + display_hotkey_text(entry.hotkey) + std::string(reason);
}

HotkeyStatusEntry quick_paste_entry(std::string_view hotkey, std::vector<std::string>& seen) {
  HotkeyStatusEntry entry{"HotkeyQuickPaste", std::string(kQuickPasteLabel), canonical_hotkey_text(hotkey), {},
                          HotkeyStatus::Disabled};
  if (entry.hotkey.empty()) {
    entry.message = "便捷粘贴全局快捷键已禁用。";
  } else if (seen_before(seen, entry.hotkey)) {
    entry.status = HotkeyStatus::Failed;
    entry.message = "便捷粘贴快捷键 " + display_hotkey_text(entry.hotkey) + " 与其他命令重复，未启用。";
  } else {
    seen.push_back(entry.hotkey);
    entry.status = HotkeyStatus::Registered;
    entry.message = std::string(kQuickPasteHint);
  }
  return entry;
}

}  // namespace

HotkeyStatusEntry hotkey_status_entry(std::string_view key, std::string_view label, std::string_view hotkey,
                                      std::vector<std::string>& seen, bool listener_running) {
  HotkeyStatusEntry entry{std::string(key), std::string(label), canonical_hotkey_text(hotkey), {},
                          HotkeyStatus::Disabled};
  if (entry.hotkey.empty()) {
    entry.message = entry.label + " 全局快捷键已禁用。";
  } else if (seen_before(seen, entry.hotkey)) {
    entry.status = HotkeyStatus::Failed;
    entry.message = failure_message(entry, " 与其他命令重复，未注册。");
  } else {
    seen.push_back(entry.hotkey);
    if (listener_running) {
      entry.status = HotkeyStatus::Registered;
      entry.message = entry.label + " 快捷键已注册为 " + display_hotkey_text(entry.hotkey) + "。";
    } else {
      entry.status = HotkeyStatus::Failed;
      entry.message = failure_message(entry, " 注册失败：监听器未初始化。");
    }
  }
  return entry;
}

std::vector<HotkeyStatusEntry> build_hotkey_status_list(const HotkeyTexts& texts, bool listener_running) {
  std::vector<std::string> seen;
  std::vector<HotkeyStatusEntry> entries;
  entries.push_back(hotkey_status_entry("HotkeyClipToggle", kClipToggleLabel, texts.clip_toggle, seen, listener_running));
  entries.push_back(hotkey_status_entry("HotkeyFavorToggle", kFavorToggleLabel, texts.favor_toggle, seen, listener_running));
  entries.push_back(quick_paste_entry(texts.quick_paste, seen));
  if (texts.use_win_v) {
    entries.push_back(hotkey_status_entry("UseWinVShortcut", kWinVLabel, "Win+V", seen, listener_running));
  } else {
    entries.push_back({"UseWinVShortcut", std::string(kWinVLabel), {}, "Win+V 打开剪贴板已关闭。", HotkeyStatus::Disabled});
  }
  entries.push_back(hotkey_status_entry("HotkeySuperMenu", kSuperMenuLabel, texts.super_menu, seen, listener_running));
  return entries;
}

std::vector<HotkeyRegistration> collect_hotkey_registrations(const std::vector<HotkeyStatusEntry>& entries) {
  std::vector<HotkeyRegistration> out;
  for (const HotkeyStatusEntry& entry : entries) {
    const std::uint32_t id = id_of_key(entry.key);
    if (entry.status != HotkeyStatus::Registered || id == 0) continue;
    const auto parsed = parse_hotkey(entry.hotkey);
    if (!parsed) continue;
    std::uint32_t modifiers = 0;
    if (parsed->alt) modifiers |= platform::kModAlt;
    if (parsed->ctrl) modifiers |= platform::kModControl;
    if (parsed->shift) modifiers |= platform::kModShift;
    if (parsed->win) modifiers |= platform::kModWin;
    if (id == kHotkeySuperMenu) modifiers |= platform::kModNoRepeat;
    out.push_back({id, modifiers, parsed->virtual_key});
  }
  return out;
}

void apply_registration_results(std::vector<HotkeyStatusEntry>& entries,
                                const std::vector<HotkeyRegistrationResult>& results) {
  for (HotkeyStatusEntry& entry : entries) {
    const std::uint32_t id = id_of_key(entry.key);
    if (entry.status != HotkeyStatus::Registered || id == 0) continue;
    const auto result = std::ranges::find(results, id, &HotkeyRegistrationResult::id);
    if (result != results.end() && result->code == 0) continue;
    entry.status = HotkeyStatus::Failed;
    if (result == results.end()) {
      entry.message = failure_message(entry, " 注册未确认：未收到注册结果。");
    } else if (result->code == platform::kErrorHotkeyAlreadyRegistered) {
      entry.message = failure_message(entry, " 已被其他程序占用，注册失败。");
    } else {
      entry.message = failure_message(entry, " 注册失败（Win32=" + std::to_string(result->code) + "）。");
    }
  }
}

std::vector<std::string> changed_hotkey_keys(std::string_view page_id, const HotkeyTexts& before,
                                             const HotkeyTexts& after) {
  const auto differ = [](const std::string& a, const std::string& b) {
    return canonical_hotkey_text(a) != canonical_hotkey_text(b);
  };
  std::vector<std::string> keys;
  if (page_id == "trigger" || page_id == "hotkeys") {
    if (differ(before.clip_toggle, after.clip_toggle)) keys.emplace_back("HotkeyClipToggle");
    if (differ(before.favor_toggle, after.favor_toggle)) keys.emplace_back("HotkeyFavorToggle");
    if (differ(before.super_menu, after.super_menu)) keys.emplace_back("HotkeySuperMenu");
    if (before.use_win_v != after.use_win_v) keys.emplace_back("UseWinVShortcut");
  } else if (page_id == "quickPaste") {
    if (differ(before.quick_paste, after.quick_paste)) keys.emplace_back("HotkeyQuickPaste");
  }
  return keys;
}

std::vector<json::Value> hotkey_notices(const std::vector<HotkeyStatusEntry>& entries,
                                        const std::vector<std::string>& keys) {
  if (entries.empty() || keys.empty()) return {};
  const auto named = [&](const HotkeyStatusEntry& e) {
    return std::ranges::any_of(keys, [&](const std::string& k) { return text::equals_ascii_ci(k, e.key); });
  };
  const auto failed = [](const HotkeyStatusEntry& e) { return e.status == HotkeyStatus::Failed; };
  std::vector<json::Value> notices;
  const auto add_group = [&](auto&& belongs) {
    for (const HotkeyStatusEntry& e : entries) {
      if (!belongs(e)) continue;
      json::Object notice;
      notice.push_back("level", failed(e) ? "warning" : "info");
      notice.push_back("text", e.message);
      notice.push_back("fieldKey", e.key);
      notices.emplace_back(std::move(notice));
    }
  };
  add_group([&](const HotkeyStatusEntry& e) { return named(e) && failed(e); });
  add_group([&](const HotkeyStatusEntry& e) { return named(e) && !failed(e); });
  add_group([&](const HotkeyStatusEntry& e) { return !named(e) && failed(e); });
  return notices;
}

}  // namespace vantrell
