#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Carries the user's place in the history list over a reload, by item id:
// the same item, else the nearest surviving one after it, else before it.
namespace vantrell::ui {

struct ScrollAnchor {
  std::uint64_t index = 0;
  float offset = 0.0f;
  friend bool operator==(const ScrollAnchor&, const ScrollAnchor&) = default;
};

ScrollAnchor reconcile_scroll_anchor(std::span<const std::string> old_ids, std::span<const std::string> new_ids,
                                     std::uint64_t old_index, float old_offset);

// The new selected index; nothing when the new list is empty.
std::optional<std::uint64_t> reconcile_selection(std::span<const std::string> old_ids,
                                                 std::span<const std::string> new_ids, std::string_view selected_id);

}  // namespace vantrell::ui
