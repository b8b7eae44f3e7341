#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/surfaces/context_menu_keyboard_session.h"
#include "core/surfaces/key_event_ring.h"

// The navigation state of the paste-queue preview that the hook's key
// events act on while another program keeps the keyboard: the preview's
// focus order, what each key does to the focus, the events handed to the
// preview and whether a key is kept from the program that has the keyboard.
namespace vantrell {

enum class FifoControlKind : std::uint8_t { Panel, Row, Retry, Start, Cancel };

struct FifoKeyboardControl {
  FifoControlKind kind = FifoControlKind::Panel;
  std::uint64_t row = 0;  // only for Row

  static FifoKeyboardControl panel() { return {FifoControlKind::Panel, 0}; }
  static FifoKeyboardControl of_row(std::uint64_t index) { return {FifoControlKind::Row, index}; }
  static FifoKeyboardControl retry() { return {FifoControlKind::Retry, 0}; }
  static FifoKeyboardControl start() { return {FifoControlKind::Start, 0}; }
  static FifoKeyboardControl cancel() { return {FifoControlKind::Cancel, 0}; }

  friend bool operator==(const FifoKeyboardControl& a, const FifoKeyboardControl& b) {
    return a.kind == b.kind && (a.kind != FifoControlKind::Row || a.row == b.row);
  }
};

struct FifoKeyboardLayout {
  FifoKeyboardControl focused;
  // The Tab order; empty while starting.
  std::vector<FifoKeyboardControl> controls;
  std::uint64_t instance = 0;
  std::uint64_t revision = 0;
  std::uint64_t selected_row = 0;
  bool suspended = false;
  bool starting = false;
};

// Same opening, revision, controls, and suspended and starting flags; the
// focus and the selected row are not compared.
bool same_fifo_layout(const FifoKeyboardLayout& a, const FifoKeyboardLayout& b);

struct FifoModifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;
  friend bool operator==(const FifoModifiers&, const FifoModifiers&) = default;
};

struct FifoKeyboardEvent {
  FifoKeyboardControl target;
  std::string_view key;
  std::uint64_t layout_generation = 0;
  std::uint64_t layout_revision = 0;
  std::uint64_t press_sequence = 0;
  std::uint64_t layout_instance = 0;
  std::uint64_t focus_revision = 0;
  bool pressed = false;
  bool repeat = false;
  FifoModifiers modifiers;
};

struct FifoPressRecord {
  bool held = false;
  std::optional<FifoKeyboardControl> target;
  std::string_view key;
  std::uint64_t layout_generation = 0;
  std::uint64_t layout_instance = 0;
  std::uint64_t layout_revision = 0;
  std::uint64_t press_sequence = 0;
  std::uint64_t focus_revision = 0;
  FifoModifiers modifiers;
  bool actionable = false;
};

inline constexpr std::size_t kFifoKeyCount = 6;

struct FifoKeyboardNavigation {
  FifoKeyboardControl focus = FifoKeyboardControl::panel();
  std::optional<FifoKeyboardLayout> layout;
  // The Row indexes of the layout, ascending.
  std::vector<std::uint64_t> rows;
  // One press record per handled key (Tab, Enter, Escape, Space, ArrowUp,
  // ArrowDown), so that a press never allocates.
  std::array<FifoPressRecord, kFifoKeyCount> pressed_keys{};
  KeyEventRing<FifoKeyboardEvent> queue;
  std::uint64_t layout_generation = 0;
  std::uint64_t focus_revision = 0;
  std::uint64_t press_sequence = 0;
  std::uint64_t selected_row = 0;
};

inline constexpr std::string_view kFifoLayoutInvalidMessage =
    "FIFO keyboard order requires unique controls and Cancel outside starting.";

FifoKeyboardNavigation create_fifo_keyboard_navigation();

Status apply_fifo_keyboard_layout(FifoKeyboardNavigation& navigation, const FifoKeyboardLayout& layout);

// Ends the layout generation: nothing made before acts after it.
void drop_fifo_layout(FifoKeyboardNavigation& navigation);

// Where a key moves the focus, or none.
std::optional<FifoKeyboardControl> next_fifo_focus(FifoKeyboardNavigation& navigation, std::string_view key,
                                                   bool reverse);

void push_fifo_keyboard_event(FifoKeyboardNavigation& navigation, const FifoKeyboardEvent& event);

// One hook key event; `eligible` only while the session's binding is live.
// Whether the key is kept from the program that has the keyboard.
bool handle_fifo_key(FifoKeyboardNavigation& navigation, const SessionKey& key, bool down, bool repeat,
                     bool eligible);

}  // namespace vantrell
