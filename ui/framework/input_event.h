#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/error.h"
#include "ui/framework/geometry.h"

// Keyboard and mouse events as the framework dispatches them, and keystroke
// texts ("ctrl-shift-home").
namespace vantrell::ui {

// Modifier keys held during an event. `platform` is the Windows key.
struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;
  bool function = false;

  bool any() const { return control || alt || shift || platform || function; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward };

// One key with its modifiers. `key` is the lower-case key name ("a", "enter",
// "pageup", "f5", "-"); `key_char` is the text the key types, when it types
// one ("A" for shift-a), and takes no part in matching bindings.
struct Keystroke {
  Modifiers modifiers;
  std::string key;
  std::string key_char;

  // Reads "ctrl-shift-home": modifiers (ctrl, alt, shift, win, fn) in any
  // order, each followed by "-", then the key.
  static Result<Keystroke> parse(std::string_view text);
  // The canonical text: modifiers in the order ctrl, alt, shift, win, fn.
  std::string text() const;
  // Same key and modifiers (the typed text is not compared).
  bool same_key(const Keystroke& other) const { return key == other.key && modifiers == other.modifiers; }
};

// Whether `key` is a key name that keystroke texts may use.
bool is_known_key_name(std::string_view key);

struct KeyDownEvent {
  Keystroke keystroke;
  bool is_held = false;  // an auto-repeat of a held key
};

struct KeyUpEvent {
  Keystroke keystroke;
};

struct MouseDownEvent {
  MouseButton button = MouseButton::Left;
  Point position;  // window coordinates, logical pixels
  Modifiers modifiers;
  // 1 for a single press, 2 for a double press, ...; 0 lets the window count.
  int click_count = 0;
};

struct MouseUpEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers modifiers;
  int click_count = 0;  // the count of the press it ends; 0 lets the window fill it
};

struct MouseMoveEvent {
  Point position;
  std::optional<MouseButton> pressed_button;
  Modifiers modifiers;
};

// A wheel or touchpad movement, positive towards the top and the left (the
// content moves down and right).
struct ScrollDelta {
  enum class Unit : uint8_t { Pixels, Lines };
  Unit unit = Unit::Lines;
  Point value;

  static ScrollDelta lines(float x, float y) { return {Unit::Lines, {x, y}}; }
  static ScrollDelta pixels(float x, float y) { return {Unit::Pixels, {x, y}}; }
  bool in_lines() const { return unit == Unit::Lines; }
  // The movement in pixels, lines counting `line_height` each.
  Point pixel_delta(float line_height) const {
    return in_lines() ? Point{value.x * line_height, value.y * line_height} : value;
  }
};

struct ScrollWheelEvent {
  Point position;
  ScrollDelta delta;
  Modifiers modifiers;
};

// A press and release of the left button on one element, or Enter/Space on
// a focused element (`keyboard`).
struct ClickEvent {
  Point down_position;
  Point up_position;
  Modifiers modifiers;
  int click_count = 1;
  bool keyboard = false;
};

// Any event a window can be given by its desktop window or by tests.
using InputEvent =
    std::variant<KeyDownEvent, KeyUpEvent, MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent>;

// Listeners see each event twice: first root to leaf (capture), then leaf to
// root (bubble), until one stops its propagation.
enum class DispatchPhase : uint8_t { Capture, Bubble };

}  // namespace vantrell::ui
