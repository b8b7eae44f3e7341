#include "core/paste/paste_input.h"

#include <vector>

#include "core/base/log.h"
#include "core/paste/paste_keys.h"
#include "platform/input.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kMenuModes =
    platform::kGuiInMenuMode | platform::kGuiSystemMenuMode | platform::kGuiPopupMenuMode;
constexpr std::uint32_t kCancelModeTimeoutMs = 100;

bool key_down(platform::Input& input, std::initializer_list<std::uint16_t> keys) {
  for (const std::uint16_t vk : keys) {
    if ((input.async_key_state(vk) & 0x8000) != 0) return true;
  }
  return false;
}

Error message(std::string_view text) { return Error::other(std::string(text)); }

Error last_system_error() { return Error::other(std::string(platform::win32_error_message(platform::last_error()))); }

}  // namespace

Status send_paste_keys(const DesktopIo& io, bool shift, bool ctrl, std::uint16_t vk) {
  if (io.headless()) return {};
  const std::uint32_t extended = vk == platform::kVkInsert ? platform::kKeyEventExtendedKey : 0;
  std::vector<platform::InputRecord> records;
  records.reserve(6);
  if (ctrl) records.push_back(tagged_key(platform::kVkControl, 0));
  if (shift) records.push_back(tagged_key(platform::kVkShift, 0));
  records.push_back(tagged_key(vk, extended));
  records.push_back(tagged_key(vk, extended | platform::kKeyEventKeyUp));
  if (shift) records.push_back(tagged_key(platform::kVkShift, platform::kKeyEventKeyUp));
  if (ctrl) records.push_back(tagged_key(platform::kVkControl, platform::kKeyEventKeyUp));
  return send_input_checked(*io.desktop.input, records);
}

Status release_menu_modifiers(const DesktopIo& io) {
  if (io.headless()) return {};
  platform::Input& input = *io.desktop.input;
  const bool alt = key_down(input, {platform::kVkMenu, platform::kVkLMenu, platform::kVkRMenu});
  const bool win = key_down(input, {platform::kVkLWin, platform::kVkRWin});
  const bool ctrl = key_down(input, {platform::kVkControl, platform::kVkLControl, platform::kVkRControl});
  if (!(alt || win) || ctrl) return {};
  const platform::InputRecord tap[] = {tagged_key(platform::kVkControl, 0),
                                       tagged_key(platform::kVkControl, platform::kKeyEventKeyUp)};
  return send_input_checked(input, tap);
}

Status cancel_target_alt_menu(const DesktopIo& io, platform::Hwnd window, std::uint32_t expected_process_id) {
  if (io.headless()) return {};
  VANTRELL_ASSIGN_OR_RETURN(const PasteTarget target, verify_paste_target_focus(io, window, expected_process_id));
  VANTRELL_TRY(verify_foreground_target(io, target));
  platform::WindowSystem& windows = *io.desktop.windows;

  const auto read_info = [&]() -> Result<platform::GuiThreadInfo> {
    const std::uint32_t thread = windows.window_thread_process(windows.foreground_window()).thread_id;
    auto info = windows.gui_thread_info(thread);
    if (!info) return fail(last_system_error());
    return *info;
  };
  VANTRELL_ASSIGN_OR_RETURN(const platform::GuiThreadInfo info, read_info());
  if ((info.flags & kMenuModes) == 0) return {};

  const platform::Hwnd menu_owner = info.menu_owner != 0 ? info.menu_owner : info.active;
  const platform::Hwnd front = windows.foreground_window();
  if (front == 0 || front != windows.ancestor(menu_owner, platform::kGaRoot) || front != info.active) {
    return fail(message(kMenuChangedMessage));
  }
  VANTRELL_TRY(verify_foreground_target(io, target));
  const auto sent = io.desktop.messages->send_message_timeout(menu_owner, platform::kWmCancelMode, 0, 0,
                                                              platform::kSmtoAbortIfHung | platform::kSmtoBlock,
                                                              kCancelModeTimeoutMs);
  if (!sent.ok) return fail(message(kMenuCancelTimedOutMessage));
  VANTRELL_TRY(verify_foreground_target(io, target));
  VANTRELL_ASSIGN_OR_RETURN(const platform::GuiThreadInfo after, read_info());
  if ((after.flags & kMenuModes) != 0) return fail(message(kMenuStillOpenMessage));
  log::target("vantrell_core::paste").debug("Quick paste canceled the target's Alt menu before input");
  return {};
}

Status press_backspace(const DesktopIo& io, std::uint8_t count, std::optional<PasteTarget> target) {
  if (io.headless()) return {};
  for (std::uint8_t i = 0; i < count; ++i) {
    if (target) {
      VANTRELL_TRY(verify_foreground_target(io, *target));
    }
    VANTRELL_TRY(send_paste_keys(io, false, false, platform::kVkBack));
  }
  return {};
}

}  // namespace vantrell
