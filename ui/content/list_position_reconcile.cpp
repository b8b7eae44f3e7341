#include "ui/content/list_position_reconcile.h"

#include <algorithm>

namespace vantrell::ui {
namespace {

std::optional<std::uint64_t> position_of(std::span<const std::string> ids, std::string_view id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return std::nullopt;
  return static_cast<std::uint64_t>(it - ids.begin());
}

// The first old row from `from` on, then from `from` - 1 back, that the new
// list still holds.
std::optional<std::uint64_t> nearest_survivor(std::span<const std::string> old_ids,
                                              std::span<const std::string> new_ids, std::uint64_t from) {
  for (std::uint64_t i = from; i < old_ids.size(); ++i) {
    if (auto at = position_of(new_ids, old_ids[i])) return at;
  }
  for (std::uint64_t i = std::min<std::uint64_t>(from, old_ids.size()); i > 0; --i) {
    if (auto at = position_of(new_ids, old_ids[i - 1])) return at;
  }
  return std::nullopt;
}

}  // namespace

ScrollAnchor reconcile_scroll_anchor(std::span<const std::string> old_ids, std::span<const std::string> new_ids,
                                     std::uint64_t old_index, float old_offset) {
  if (new_ids.empty()) return {};
  if (old_index == 0 && !(old_offset > 0.0f)) return {};
  std::uint64_t i = std::min<std::uint64_t>(old_index, old_ids.size());
  if (i < old_ids.size()) {
    if (auto at = position_of(new_ids, old_ids[i])) return {*at, old_offset};
  }
  if (auto at = nearest_survivor(old_ids, new_ids, i)) return {*at, 0.0f};
  return {std::min<std::uint64_t>(old_index, new_ids.size() - 1), 0.0f};
}

std::optional<std::uint64_t> reconcile_selection(std::span<const std::string> old_ids,
                                                 std::span<const std::string> new_ids, std::string_view selected_id) {
  if (new_ids.empty()) return std::nullopt;
  if (auto at = position_of(new_ids, selected_id)) return at;
  std::uint64_t k = position_of(old_ids, selected_id).value_or(0);
  if (auto at = nearest_survivor(old_ids, new_ids, k)) return at;
  return std::min<std::uint64_t>(k, new_ids.size() - 1);
}

}  // namespace vantrell::ui
