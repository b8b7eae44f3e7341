#include "ui/history/history_keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vantrell::ui {

namespace {

using history_outcome::Horizontal;
using history_outcome::Nothing;
using history_outcome::Select;

constexpr std::array<std::pair<std::string_view, HistoryNavKey>, 21> kNames{{
    {"Left", HistoryNavKey::Left},   {"left", HistoryNavKey::Left},       {"ArrowLeft", HistoryNavKey::Left},
    {"Right", HistoryNavKey::Right}, {"right", HistoryNavKey::Right},     {"ArrowRight", HistoryNavKey::Right},
    {"Up", HistoryNavKey::Up},       {"up", HistoryNavKey::Up},           {"ArrowUp", HistoryNavKey::Up},
    {"Down", HistoryNavKey::Down},   {"down", HistoryNavKey::Down},       {"ArrowDown", HistoryNavKey::Down},
    {"Home", HistoryNavKey::Home},   {"home", HistoryNavKey::Home},       {"End", HistoryNavKey::End},
    {"end", HistoryNavKey::End},     {" ", HistoryNavKey::Space},         {"Space", HistoryNavKey::Space},
    {"space", HistoryNavKey::Space}, {"Spacebar", HistoryNavKey::Space},  {"SelectAll", HistoryNavKey::SelectAll},
}};

Select with_scroll(Select select, std::optional<std::size_t> old_cursor) {
  select.scroll = !old_cursor || *old_cursor != select.cursor;
  return select;
}

}  // namespace

HistoryNavKey parse_history_nav_key(std::string_view name) {
  for (const auto& [text, key] : kNames) {
    if (text == name) return key;
  }
  return HistoryNavKey::None;
}

Select select_single_id(std::span<const std::string> visible_ids, std::size_t index) {
  Select select;
  select.cursor = index;
  select.anchor = index;
  if (index < visible_ids.size()) select.selected_ids = {visible_ids[index]};
  return select;
}

Select select_id_range(std::span<const std::string> visible_ids, std::optional<std::size_t> anchor, std::size_t start,
                       std::size_t target) {
  Select select;
  select.cursor = target;
  select.anchor = anchor;
  if (visible_ids.empty()) return select;
  const std::size_t lo = std::min(start, target);
  const std::size_t hi = std::min(std::max(start, target), visible_ids.size() - 1);
  for (std::size_t i = lo; i <= hi; ++i) select.selected_ids.push_back(visible_ids[i]);
  return select;
}

HistoryKeyboardOutcome history_keyboard_step(std::span<const std::string> visible_ids, const HistorySelection& selection,
                                             HistoryNavKey key, bool extend) {
  if (key == HistoryNavKey::Left || key == HistoryNavKey::Right) return Horizontal{key == HistoryNavKey::Right};
  const std::size_t n = visible_ids.size();
  if (n == 0 || key == HistoryNavKey::None) return Nothing{};
  const std::size_t cur = selection.cursor.value_or(0);

  if (key == HistoryNavKey::SelectAll) {
    Select select;
    select.selected_ids.assign(visible_ids.begin(), visible_ids.end());
    select.cursor = selection.cursor && *selection.cursor < n ? *selection.cursor : 0;
    select.anchor = selection.anchor && *selection.anchor < n ? *selection.anchor : 0;
    select.scroll = !selection.cursor || *selection.cursor != select.cursor;
    return select;
  }

  if (key == HistoryNavKey::Space) {
    std::optional<std::size_t> lo;
    std::optional<std::size_t> hi;
    for (const std::string& id : selection.selected_ids) {
      const auto it = std::find(visible_ids.begin(), visible_ids.end(), id);
      if (it == visible_ids.end()) continue;
      const auto at = static_cast<std::size_t>(it - visible_ids.begin());
      lo = std::min(lo.value_or(at), at);
      hi = std::max(hi.value_or(at), at);
    }
    if (!lo) return with_scroll(select_single_id(visible_ids, 0), selection.cursor);
    if (*hi == n - 1) return Nothing{};
    return with_scroll(select_id_range(visible_ids, selection.anchor, *lo, *hi + 1), selection.cursor);
  }

  std::size_t target = cur;
  switch (key) {
    case HistoryNavKey::Up:
      target = cur == 0 ? 0 : cur - 1;
      break;
    case HistoryNavKey::Down:
      target = cur == SIZE_MAX ? cur : cur + 1;
      break;
    case HistoryNavKey::Home:
      target = 0;
      break;
    default:
      target = n - 1;
      break;
  }
  target = std::min(target, n - 1);
  if (extend) {
    return with_scroll(select_id_range(visible_ids, selection.anchor, selection.anchor.value_or(cur), target),
                       selection.cursor);
  }
  return with_scroll(select_single_id(visible_ids, target), selection.cursor);
}

}  // namespace vantrell::ui
