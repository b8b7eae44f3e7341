#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/desktop_types.h"

// Keyboard and mouse: the asynchronous key state, the cursor, and synthetic
// input. Synthetic input passes the low-level hooks (flagged as injected, with
// the record's extra information) and then reaches the foreground window like
// the user's own input.
namespace vantrell::platform {

// Virtual keys the program names.
inline constexpr std::uint16_t kVkLButton = 0x01;
inline constexpr std::uint16_t kVkRButton = 0x02;
inline constexpr std::uint16_t kVkMButton = 0x04;
inline constexpr std::uint16_t kVkXButton1 = 0x05;
inline constexpr std::uint16_t kVkXButton2 = 0x06;
inline constexpr std::uint16_t kVkBack = 0x08;
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkShift = 0x10;    // either Shift
inline constexpr std::uint16_t kVkControl = 0x11;  // either Ctrl
inline constexpr std::uint16_t kVkMenu = 0x12;     // either Alt
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkInsert = 0x2D;
inline constexpr std::uint16_t kVkLWin = 0x5B;
inline constexpr std::uint16_t kVkRWin = 0x5C;
inline constexpr std::uint16_t kVkF10 = 0x79;
inline constexpr std::uint16_t kVkLShift = 0xA0;
inline constexpr std::uint16_t kVkRShift = 0xA1;
inline constexpr std::uint16_t kVkLControl = 0xA2;
inline constexpr std::uint16_t kVkRControl = 0xA3;
inline constexpr std::uint16_t kVkLMenu = 0xA4;
inline constexpr std::uint16_t kVkRMenu = 0xA5;
inline constexpr std::uint16_t kVkPacket = 0xE7;  // a Unicode character typed as input

// Keyboard record flags.
inline constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;
inline constexpr std::uint32_t kKeyEventKeyUp = 0x0002;
inline constexpr std::uint32_t kKeyEventUnicode = 0x0004;  // `scan` holds a UTF-16 unit

// Mouse record flags.
inline constexpr std::uint32_t kMouseEventMove = 0x0001;
inline constexpr std::uint32_t kMouseEventLeftDown = 0x0002;
inline constexpr std::uint32_t kMouseEventLeftUp = 0x0004;
inline constexpr std::uint32_t kMouseEventRightDown = 0x0008;
inline constexpr std::uint32_t kMouseEventRightUp = 0x0010;
inline constexpr std::uint32_t kMouseEventMiddleDown = 0x0020;
inline constexpr std::uint32_t kMouseEventMiddleUp = 0x0040;
inline constexpr std::uint32_t kMouseEventXDown = 0x0080;  // `mouse_data`: 1 X1, 2 X2
inline constexpr std::uint32_t kMouseEventXUp = 0x0100;
inline constexpr std::uint32_t kMouseEventWheel = 0x0800;  // `mouse_data`: signed delta
inline constexpr std::uint32_t kMouseEventHWheel = 0x1000;
inline constexpr std::uint32_t kMouseEventAbsolute = 0x8000;  // dx, dy are screen pixels here

struct KeyboardInput {
  std::uint16_t vk = 0;
  std::uint16_t scan = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t extra_info = 0;
};

struct MouseInput {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::uint32_t mouse_data = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t extra_info = 0;
};

struct InputRecord {
  enum class Kind : std::uint32_t { Mouse = 0, Keyboard = 1 };
  Kind kind = Kind::Keyboard;
  KeyboardInput ki;
  MouseInput mi;

  static InputRecord key(std::uint16_t vk, std::uint32_t flags, std::uint64_t extra_info) {
    InputRecord r;
    r.kind = Kind::Keyboard;
    r.ki.vk = vk;
    r.ki.flags = flags;
    r.ki.extra_info = extra_info;
    return r;
  }
};

class Input {
 public:
  virtual ~Input() = default;

  // The high bit (0x8000) is set while the key is down. Generic Shift, Ctrl
  // and Alt are down when either side is.
  virtual std::int16_t async_key_state(std::int32_t vk) = 0;
  // None when the cursor position cannot be read.
  virtual std::optional<Point> cursor_pos() = 0;
  virtual bool set_cursor_pos(Point point) = 0;
  // Inserts the records into the input stream in order and returns how many
  // went in; fewer than given means the rest were refused.
  virtual std::uint32_t send_input(std::span<const InputRecord> records) = 0;
};

}  // namespace vantrell::platform
