#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The history list's keyboard moves as plain values: a key name becomes a
// navigation key, and a key applied to the visible ids and the current
// selection gives the new selection. Used for the window's own keys and for
// the keys the host forwards while the window has no keyboard focus.
namespace vantrell::ui {

enum class HistoryNavKey : std::uint8_t {
  Left = 0,
  Right = 1,
  Up = 2,
  Down = 3,
  Home = 4,
  End = 5,
  Space = 6,
  SelectAll = 7,
  None = 8,
};

struct HistorySelection {
  std::optional<std::size_t> cursor;
  std::optional<std::size_t> anchor;
  std::vector<std::string> selected_ids;
};

namespace history_outcome {
struct Select {
  std::size_t cursor = 0;
  std::optional<std::size_t> anchor;
  std::vector<std::string> selected_ids;
  bool scroll = false;
  friend bool operator==(const Select&, const Select&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
struct Horizontal {
  bool forward = false;  // Right
  friend bool operator==(const Horizontal&, const Horizontal&) = default;
};
}  // namespace history_outcome

using HistoryKeyboardOutcome =
    std::variant<history_outcome::Nothing, history_outcome::Select, history_outcome::Horizontal>;

// Exact, case-sensitive names ("Left", "left", "ArrowLeft", " ", "Spacebar",
// "SelectAll", ...); anything else is None.
HistoryNavKey parse_history_nav_key(std::string_view name);

// The new selection for `key` (never None); `extend` is Shift held.
HistoryKeyboardOutcome history_keyboard_step(std::span<const std::string> visible_ids, const HistorySelection& selection,
                                             HistoryNavKey key, bool extend);

// Row `index` alone: cursor and anchor on it.
history_outcome::Select select_single_id(std::span<const std::string> visible_ids, std::size_t index);
// Rows from the lower of `start` and `target` to the higher (clamped to the
// last row); cursor on `target`, `anchor` kept as given.
history_outcome::Select select_id_range(std::span<const std::string> visible_ids, std::optional<std::size_t> anchor,
                                        std::size_t start, std::size_t target);

}  // namespace vantrell::ui
