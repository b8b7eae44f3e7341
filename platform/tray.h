#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop_types.h"

// The notification area of the task bar, icons, and pop-up menus.
namespace vantrell::platform {

// `notify_icon` actions.
inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;
// Which fields of `NotifyIconData` count: the callback message (1), the icon
// (2), the tooltip (4).
inline constexpr std::uint32_t kNifMessage = 0x1;
inline constexpr std::uint32_t kNifIcon = 0x2;
inline constexpr std::uint32_t kNifTip = 0x4;

// `track_popup_menu` flag: return the chosen command instead of posting it.
inline constexpr std::uint32_t kTpmReturnCmd = 0x0100;
// Menu item flags.
inline constexpr std::uint32_t kMfGrayed = 0x0001;
inline constexpr std::uint32_t kMfChecked = 0x0008;
inline constexpr std::uint32_t kMfSeparator = 0x0800;

// One icon in the notification area. Mouse events on it reach `window` as
// `callback_message` with wParam = `id` and lParam = the mouse message.
struct NotifyIconData {
  Hwnd window = 0;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callback_message = 0;
  std::uint64_t icon = 0;
  std::string tip;
};

struct MenuItem {
  std::uint32_t id = 0;
  std::string text;
  std::uint32_t flags = 0;
  std::vector<MenuItem> children;  // a submenu
};

class Tray {
 public:
  virtual ~Tray() = default;

  virtual bool notify_icon(std::uint32_t action, const NotifyIconData& data) = 0;
  // An icon resource of the module; 0 when it cannot be loaded.
  virtual std::uint64_t load_icon(std::uint64_t module, std::uint32_t resource_id) = 0;
  // Shows a pop-up menu at a screen point for the owner window and runs it
  // until the user chooses (the item's id) or dismisses it (0).
  virtual std::uint32_t track_popup_menu(const std::vector<MenuItem>& items, std::uint32_t flags, Point point,
                                         Hwnd owner) = 0;
};

}  // namespace vantrell::platform
