#include "platform/x11/x11_keys.h"

#include <initializer_list>

#include "platform/hotkeys.h"

namespace vantrell::platform::x11 {

namespace {

struct KeyPair {
  std::uint16_t vk;
  std::uint32_t keysym;
};

// Keys with no character of their own, and the punctuation keys of a US
// layout.
constexpr KeyPair kKeys[] = {
    {0x08, 0xff08},  // Backspace
    {0x09, 0xff09},  // Tab
    {0x0D, 0xff0d},  // Return
    {0x10, 0xffe1},  // Shift
    {0x11, 0xffe3},  // Control
    {0x12, 0xffe9},  // Alt
    {0x13, 0xff13},  // Pause
    {0x14, 0xffe5},  // Caps Lock
    {0x1B, 0xff1b},  // Escape
    {0x20, 0x0020},  // Space
    {0x21, 0xff55},  // Page Up
    {0x22, 0xff56},  // Page Down
    {0x23, 0xff57},  // End
    {0x24, 0xff50},  // Home
    {0x25, 0xff51},  // Left
    {0x26, 0xff52},  // Up
    {0x27, 0xff53},  // Right
    {0x28, 0xff54},  // Down
    {0x2C, 0xff61},  // Print
    {0x2D, 0xff63},  // Insert
    {0x2E, 0xffff},  // Delete
    {0x5B, 0xffeb},  // left Win (Super)
    {0x5C, 0xffec},  // right Win
    {0x5D, 0xff67},  // Menu
    {0x6A, 0xffaa},  // keypad *
    {0x6B, 0xffab},  // keypad +
    {0x6D, 0xffad},  // keypad -
    {0x6E, 0xffae},  // keypad .
    {0x6F, 0xffaf},  // keypad /
    {0x90, 0xff7f},  // Num Lock
    {0x91, 0xff14},  // Scroll Lock
    {0xA0, 0xffe1},  // left Shift
    {0xA1, 0xffe2},  // right Shift
    {0xA2, 0xffe3},  // left Control
    {0xA3, 0xffe4},  // right Control
    {0xA4, 0xffe9},  // left Alt
    {0xA5, 0xffea},  // right Alt
    {0xBA, ';'},     {0xBB, '='}, {0xBC, ','}, {0xBD, '-'}, {0xBE, '.'},
    {0xBF, '/'},     {0xC0, '`'}, {0xDB, '['}, {0xDC, '\\'}, {0xDD, ']'},
    {0xDE, '\''},
};

}  // namespace

std::uint32_t keysym_of_vk(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= 0x60 && vk <= 0x69) return 0xffb0 + (vk - 0x60u);  // keypad digits
  if (vk >= 0x70 && vk <= 0x87) return 0xffbe + (vk - 0x70u);  // F1..F24
  for (const KeyPair& k : kKeys) {
    if (k.vk == vk) return k.keysym;
  }
  return 0;
}

std::uint16_t vk_of_keysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<std::uint16_t>(keysym - 'a' + 'A');
  if (keysym >= 'A' && keysym <= 'Z') return static_cast<std::uint16_t>(keysym);
  if (keysym >= '0' && keysym <= '9') return static_cast<std::uint16_t>(keysym);
  if (keysym >= 0xffb0 && keysym <= 0xffb9) return static_cast<std::uint16_t>(0x60 + (keysym - 0xffb0));
  if (keysym >= 0xffbe && keysym <= 0xffd5) return static_cast<std::uint16_t>(0x70 + (keysym - 0xffbe));
  // The generic modifier keys share keysyms with the left ones: the
  // specific keys win.
  for (std::uint16_t specific : {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}) {
    if (keysym_of_vk(specific) == keysym) return specific;
  }
  for (const KeyPair& k : kKeys) {
    if (k.keysym == keysym) return k.vk;
  }
  return 0;
}

std::uint32_t keysym_of_unit(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
  if (unit < 0x20) return unit == u'\r' || unit == u'\n' ? 0xff0d : unit == u'\t' ? 0xff09 : 0;
  if (unit < 0x100) return unit;
  return 0x01000000u | unit;
}

std::uint16_t x_modifiers(std::uint32_t win_mods) {
  std::uint16_t m = 0;
  if ((win_mods & kModShift) != 0) m |= 0x0001;    // Shift
  if ((win_mods & kModControl) != 0) m |= 0x0004;  // Control
  if ((win_mods & kModAlt) != 0) m |= 0x0008;      // Mod1
  if ((win_mods & kModWin) != 0) m |= 0x0040;      // Mod4
  return m;
}

}  // namespace vantrell::platform::x11
