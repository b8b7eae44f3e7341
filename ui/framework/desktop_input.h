#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ui/framework/input_event.h"

// Window messages of the desktop (keys, characters, buttons, wheel) turned
// into the framework's events. One translator per desktop window keeps what
// the messages leave out: the modifiers held, the buttons held and a high
// surrogate waiting for its pair.
namespace vantrell::ui {

// Text typed as characters (a character message), apart from key events.
struct TypedText {
  std::string text;
};

using DesktopInput = std::variant<InputEvent, TypedText>;

// The key name of a virtual-key code ("a", "enter", "f5"), empty for keys
// without one (modifiers among them).
std::string key_name_for_virtual_key(std::uint16_t vk);

class DesktopInputTranslator {
 public:
  // `scale` turns device pixels into logical ones; `client_origin` is the
  // client area's top-left corner on the screen (device pixels), for the
  // wheel messages that carry screen positions.
  std::optional<DesktopInput> translate(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam, float scale,
                                        Point client_origin);
  Modifiers modifiers() const { return modifiers_; }

 private:
  std::optional<DesktopInput> key(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam);
  std::optional<DesktopInput> character(std::uint64_t wparam);
  Modifiers pointer_modifiers(std::uint64_t wparam) const;

  Modifiers modifiers_;
  bool left_win_ = false;
  bool right_win_ = false;
  std::optional<MouseButton> held_;
  char16_t high_surrogate_ = 0;
};

}  // namespace vantrell::ui
