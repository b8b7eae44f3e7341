#include "ui/framework/desktop_input.h"

#include <fmt/format.h>

#include "core/base/text.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace vantrell::ui {

namespace p = vantrell::platform;

namespace {

// Pointer message flags of wParam.
constexpr std::uint64_t kMkLButton = 0x0001;
constexpr std::uint64_t kMkRButton = 0x0002;
constexpr std::uint64_t kMkShift = 0x0004;
constexpr std::uint64_t kMkControl = 0x0008;
constexpr std::uint64_t kMkMButton = 0x0010;
constexpr float kWheelDelta = 120;  // one notch

Point client_point(std::int64_t lparam, float scale) {
  const auto x = static_cast<std::int16_t>(lparam & 0xFFFF);
  const auto y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
  return {static_cast<float>(x) / scale, static_cast<float>(y) / scale};
}

// What a printable key types on the US layout, by virtual key.
std::string us_layout_char(std::uint16_t vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(shift ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return std::string(1, shift ? kShifted[vk - '0'] : static_cast<char>(vk));
  }
  if (vk >= 0x60 && vk <= 0x69) return std::string(1, static_cast<char>('0' + vk - 0x60));  // keypad digits
  switch (vk) {
    case 0x20:
      return " ";
    case 0x6A:
      return "*";
    case 0x6B:
      return "+";
    case 0x6D:
      return "-";
    case 0x6E:
      return ".";
    case 0x6F:
      return "/";
    case 0xBA:
      return shift ? ":" : ";";
    case 0xBB:
      return shift ? "+" : "=";
    case 0xBC:
      return shift ? "<" : ",";
    case 0xBD:
      return shift ? "_" : "-";
    case 0xBE:
      return shift ? ">" : ".";
    case 0xBF:
      return shift ? "?" : "/";
    case 0xC0:
      return shift ? "~" : "`";
    case 0xDB:
      return shift ? "{" : "[";
    case 0xDC:
      return shift ? "|" : "\\";
    case 0xDD:
      return shift ? "}" : "]";
    case 0xDE:
      return shift ? "\"" : "'";
    default:
      return {};
  }
}

}  // namespace

std::string key_name_for_virtual_key(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
  if (vk >= 0x70 && vk <= 0x87) return fmt::format("f{}", vk - 0x70 + 1);
  switch (vk) {
    case 0x08:
      return "backspace";
    case 0x09:
      return "tab";
    case 0x0C:
      return "clear";
    case 0x0D:
      return "enter";
    case 0x13:
      return "pause";
    case 0x14:
      return "capslock";
    case 0x1B:
      return "escape";
    case 0x20:
      return "space";
    case 0x21:
      return "pageup";
    case 0x22:
      return "pagedown";
    case 0x23:
      return "end";
    case 0x24:
      return "home";
    case 0x25:
      return "left";
    case 0x26:
      return "up";
    case 0x27:
      return "right";
    case 0x28:
      return "down";
    case 0x2C:
      return "print";
    case 0x2D:
      return "insert";
    case 0x2E:
      return "delete";
    case 0x5D:
      return "menu";
    case 0x90:
      return "numlock";
    case 0x91:
      return "scrolllock";
    default:
      break;
  }
  // Keypad and punctuation keys take the character they type unshifted.
  return us_layout_char(vk, false);
}

Modifiers DesktopInputTranslator::pointer_modifiers(std::uint64_t wparam) const {
  Modifiers m = modifiers_;
  m.control = m.control || (wparam & kMkControl) != 0;
  m.shift = m.shift || (wparam & kMkShift) != 0;
  return m;
}

std::optional<DesktopInput> DesktopInputTranslator::translate(std::uint32_t message, std::uint64_t wparam,
                                                              std::int64_t lparam, float scale, Point client_origin) {
  if (scale <= 0) scale = 1;
  auto press = [&](MouseButton b) -> DesktopInput {
    held_ = b;
    return InputEvent{MouseDownEvent{b, client_point(lparam, scale), pointer_modifiers(wparam), 0}};
  };
  auto release = [&](MouseButton b) -> DesktopInput {
    if (held_ == b) held_.reset();
    return InputEvent{MouseUpEvent{b, client_point(lparam, scale), pointer_modifiers(wparam), 0}};
  };
  switch (message) {
    case p::kWmKeyDown:
    case p::kWmSysKeyDown:
    case p::kWmKeyUp:
    case p::kWmSysKeyUp:
      return key(message, wparam, lparam);
    case p::kWmChar:
      return character(wparam);
    case p::kWmMouseMove: {
      std::optional<MouseButton> held = held_;
      if ((wparam & kMkLButton) != 0) {
        held = MouseButton::Left;
      } else if ((wparam & kMkRButton) != 0) {
        held = MouseButton::Right;
      } else if ((wparam & kMkMButton) != 0) {
        held = MouseButton::Middle;
      }
      return InputEvent{MouseMoveEvent{client_point(lparam, scale), held, pointer_modifiers(wparam)}};
    }
    case p::kWmLButtonDown:
      return press(MouseButton::Left);
    case p::kWmLButtonUp:
      return release(MouseButton::Left);
    case p::kWmRButtonDown:
      return press(MouseButton::Right);
    case p::kWmRButtonUp:
      return release(MouseButton::Right);
    case p::kWmMButtonDown:
      return press(MouseButton::Middle);
    case p::kWmMButtonUp:
      return release(MouseButton::Middle);
    case p::kWmXButtonDown:
    case p::kWmXButtonUp: {
      const MouseButton b = ((wparam >> 16) & 0xFFFF) == 2 ? MouseButton::Forward : MouseButton::Back;
      return message == p::kWmXButtonDown ? press(b) : release(b);
    }
    case p::kWmMouseWheel:
    case p::kWmMouseHWheel: {
      // Wheel messages carry screen positions.
      const auto x = static_cast<std::int16_t>(lparam & 0xFFFF);
      const auto y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
      const Point at{(static_cast<float>(x) - client_origin.x) / scale,
                     (static_cast<float>(y) - client_origin.y) / scale};
      const float notches = static_cast<float>(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF)) / kWheelDelta;
      // A forward turn scrolls towards the top; a tilt to the right towards
      // the right (a negative horizontal delta here).
      const ScrollDelta delta =
          message == p::kWmMouseWheel ? ScrollDelta::lines(0, notches) : ScrollDelta::lines(-notches, 0);
      return InputEvent{ScrollWheelEvent{at, delta, pointer_modifiers(wparam)}};
    }
    default:
      return std::nullopt;
  }
}

std::optional<DesktopInput> DesktopInputTranslator::key(std::uint32_t message, std::uint64_t wparam,
                                                        std::int64_t lparam) {
  const bool down = message == p::kWmKeyDown || message == p::kWmSysKeyDown;
  const auto vk = static_cast<std::uint16_t>(wparam & 0xFFFF);
  switch (vk) {
    case p::kVkShift:
    case p::kVkLShift:
    case p::kVkRShift:
      modifiers_.shift = down;
      return std::nullopt;
    case p::kVkControl:
    case p::kVkLControl:
    case p::kVkRControl:
      modifiers_.control = down;
      return std::nullopt;
    case p::kVkMenu:
    case p::kVkLMenu:
    case p::kVkRMenu:
      modifiers_.alt = down;
      return std::nullopt;
    case p::kVkLWin:
      left_win_ = down;
      modifiers_.platform = left_win_ || right_win_;
      return std::nullopt;
    case p::kVkRWin:
      right_win_ = down;
      modifiers_.platform = left_win_ || right_win_;
      return std::nullopt;
    default:
      break;
  }
  Keystroke k;
  k.modifiers = modifiers_;
  k.key = key_name_for_virtual_key(vk);
  if (k.key.empty()) return std::nullopt;
  if (!modifiers_.control && !modifiers_.alt && !modifiers_.platform) k.key_char = us_layout_char(vk, modifiers_.shift);
  if (!down) return InputEvent{KeyUpEvent{std::move(k)}};
  // Bit 30: the key was already down (an auto-repeat).
  const bool repeat = ((lparam >> 30) & 1) != 0;
  return InputEvent{KeyDownEvent{std::move(k), repeat}};
}

std::optional<DesktopInput> DesktopInputTranslator::character(std::uint64_t wparam) {
  const auto unit = static_cast<char16_t>(wparam & 0xFFFF);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_surrogate_ = unit;
    return std::nullopt;
  }
  std::u16string units;
  if (unit >= 0xDC00 && unit <= 0xDFFF && high_surrogate_ != 0) units.push_back(high_surrogate_);
  high_surrogate_ = 0;
  units.push_back(unit);
  // Control characters come with their keys already.
  if (units.size() == 1 && (unit < 0x20 || unit == 0x7F)) return std::nullopt;
  return TypedText{text::utf16_to_utf8(units)};
}

}  // namespace vantrell::ui
