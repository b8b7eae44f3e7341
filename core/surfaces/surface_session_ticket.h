#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/desktop_types.h"

// The ticket a super-menu request carries: it ties the request to one menu
// session and to the menu surface as it was when the ticket was issued.
namespace vantrell {

namespace menu_key_mode {
struct EscapeOnly {
  friend bool operator==(const EscapeOnly&, const EscapeOnly&) = default;
};
struct HorizontalList {
  friend bool operator==(const HorizontalList&, const HorizontalList&) = default;
};
struct VerticalList {
  friend bool operator==(const VerticalList&, const VerticalList&) = default;
};
struct FocusedItem {
  std::string item_id;
  friend bool operator==(const FocusedItem&, const FocusedItem&) = default;
};
}  // namespace menu_key_mode

// Which keys the super menu takes over while its keyboard session is bound.
using MenuKeyMode = std::variant<menu_key_mode::EscapeOnly, menu_key_mode::HorizontalList,
                                 menu_key_mode::VerticalList, menu_key_mode::FocusedItem>;

struct MenuKeyboardBinding {
  MenuKeyMode mode;
  std::uint64_t keyboard_generation = 0;
  platform::Hwnd foreground_window = 0;
  std::uint64_t drag_sequence = 0;
  friend bool operator==(const MenuKeyboardBinding&, const MenuKeyboardBinding&) = default;
};

struct InputTarget {
  platform::Hwnd window = 0;
  std::uint32_t process_id = 0;
  friend bool operator==(const InputTarget&, const InputTarget&) = default;
};

struct SurfaceSessionTicket {
  std::optional<InputTarget> input_target;
  std::string session_id;
  std::optional<MenuKeyboardBinding> keyboard_binding;
  // Equal for every clone of one host handle.
  std::uintptr_t host_identity = 0;
  platform::Hwnd owner_window = 0;
  std::optional<platform::Hwnd> target_window;
  std::uint32_t generation = 0;
  friend bool operator==(const SurfaceSessionTicket&, const SurfaceSessionTicket&) = default;
};

}  // namespace vantrell
