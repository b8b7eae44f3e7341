#include "core/surfaces/fifo_keyboard_navigation.h"

#include <algorithm>

namespace vantrell {

namespace {

constexpr std::uint32_t kFifoKeys[kFifoKeyCount] = {9, 13, 27, 32, 38, 40};
constexpr std::string_view kFifoKeyNames[kFifoKeyCount] = {"Tab", "Enter", "Escape", "Space", "ArrowUp", "ArrowDown"};

int fifo_key_slot(std::uint32_t virtual_key) {
  for (int i = 0; i < static_cast<int>(kFifoKeyCount); ++i) {
    if (kFifoKeys[i] == virtual_key) return i;
  }
  return -1;
}

std::optional<std::size_t> position_of(const FifoKeyboardLayout& layout, const FifoKeyboardControl& control) {
  const auto it = std::find(layout.controls.begin(), layout.controls.end(), control);
  if (it == layout.controls.end()) return std::nullopt;
  return static_cast<std::size_t>(it - layout.controls.begin());
}

bool layout_valid(const FifoKeyboardLayout& layout) {
  bool has_cancel = false;
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    const FifoKeyboardControl& control = layout.controls[i];
    if (control.kind == FifoControlKind::Panel) return false;
    if (control.kind == FifoControlKind::Cancel) has_cancel = true;
    for (std::size_t j = 0; j < i; ++j) {
      if (layout.controls[j] == control) return false;
    }
  }
  return layout.starting || has_cancel;
}

FifoModifiers modifiers_of(const SessionKey& key) { return {key.alt, key.ctrl, key.shift, key.win}; }

}  // namespace

bool same_fifo_layout(const FifoKeyboardLayout& a, const FifoKeyboardLayout& b) {
  return a.instance == b.instance && a.revision == b.revision && a.controls == b.controls &&
         a.suspended == b.suspended && a.starting == b.starting;
}

FifoKeyboardNavigation create_fifo_keyboard_navigation() { return FifoKeyboardNavigation{}; }

void drop_fifo_layout(FifoKeyboardNavigation& navigation) {
  ++navigation.layout_generation;
  ++navigation.focus_revision;
  navigation.layout.reset();
  navigation.queue.clear();
}

Status apply_fifo_keyboard_layout(FifoKeyboardNavigation& navigation, const FifoKeyboardLayout& layout) {
  if (!layout_valid(layout)) {
    drop_fifo_layout(navigation);
    return fail(Error::other(std::string(kFifoLayoutInvalidMessage)));
  }
  if (navigation.layout && same_fifo_layout(*navigation.layout, layout)) return {};
  ++navigation.layout_generation;
  ++navigation.focus_revision;
  navigation.queue.clear();
  navigation.focus = layout.focused;
  navigation.selected_row = layout.selected_row;
  navigation.rows.clear();
  for (const FifoKeyboardControl& control : layout.controls) {
    if (control.kind == FifoControlKind::Row) navigation.rows.push_back(control.row);
  }
  std::sort(navigation.rows.begin(), navigation.rows.end());
  navigation.layout = layout;
  return {};
}

std::optional<FifoKeyboardControl> next_fifo_focus(FifoKeyboardNavigation& navigation, std::string_view key,
                                                   bool reverse) {
  if (!navigation.layout) return std::nullopt;
  const FifoKeyboardLayout& layout = *navigation.layout;
  if (key == "Tab") {
    const std::size_t count = layout.controls.size();
    if (count == 0) return std::nullopt;
    std::size_t next = reverse ? count - 1 : 0;
    if (const auto at = position_of(layout, navigation.focus)) next = reverse ? (*at + count - 1) % count : (*at + 1) % count;
    navigation.focus = layout.controls[next];
    ++navigation.focus_revision;
    return navigation.focus;
  }
  if (key == "ArrowDown" || key == "ArrowUp") {
    const std::vector<std::uint64_t>& rows = navigation.rows;
    if (rows.empty()) return std::nullopt;
    std::uint64_t index = 0;
    if (key == "ArrowDown") {
      const auto it = std::upper_bound(rows.begin(), rows.end(), navigation.selected_row);
      index = it == rows.end() ? rows.back() : *it;
    } else {
      const auto it = std::lower_bound(rows.begin(), rows.end(), navigation.selected_row);
      index = it == rows.begin() ? rows.front() : *(it - 1);
    }
    navigation.selected_row = index;
    const FifoKeyboardControl row = FifoKeyboardControl::of_row(index);
    if (!(navigation.focus == row)) {
      navigation.focus = row;
      ++navigation.focus_revision;
    }
    return row;
  }
  if (key == "Enter") {
    const FifoKeyboardControl target =
        navigation.focus.kind == FifoControlKind::Panel ? FifoKeyboardControl::start() : navigation.focus;
    if (!position_of(layout, target)) return std::nullopt;
    if (target.kind == FifoControlKind::Row) navigation.selected_row = target.row;
    return target;
  }
  if (key == "Space") {
    if (!position_of(layout, navigation.focus)) return std::nullopt;
    return navigation.focus;
  }
  if (key == "Escape") return FifoKeyboardControl::cancel();
  return std::nullopt;
}

void push_fifo_keyboard_event(FifoKeyboardNavigation& navigation, const FifoKeyboardEvent& event) {
  if (navigation.queue.full()) {
    drop_fifo_layout(navigation);
    return;
  }
  (void)navigation.queue.push(event);
}

bool handle_fifo_key(FifoKeyboardNavigation& navigation, const SessionKey& key, bool down, bool repeat,
                     bool eligible) {
  if (!eligible && navigation.layout) drop_fifo_layout(navigation);
  const int slot = fifo_key_slot(key.virtual_key);
  const FifoModifiers modifiers = modifiers_of(key);

  if (down && !repeat) {
    if (slot >= 0) navigation.pressed_keys[static_cast<std::size_t>(slot)] = FifoPressRecord{};
    if (!eligible || !navigation.layout || navigation.layout->suspended) return false;
    if (slot < 0 || key.alt || key.ctrl || key.win) return false;
    const std::string_view name = kFifoKeyNames[slot];
    if (key.shift && name != "Tab") return false;
    FifoKeyboardControl target = navigation.focus;
    bool actionable = false;
    if (!navigation.layout->starting) {
      if (const auto next = next_fifo_focus(navigation, name, key.shift)) {
        target = *next;
        actionable = true;
      }
    }
    ++navigation.press_sequence;
    const FifoKeyboardLayout& layout = *navigation.layout;
    navigation.pressed_keys[static_cast<std::size_t>(slot)] =
        FifoPressRecord{true,         target,       name,      navigation.layout_generation,
                        layout.instance, layout.revision, navigation.press_sequence, navigation.focus_revision,
                        modifiers,    actionable};
    if (actionable) {
      push_fifo_keyboard_event(navigation, {target, name, navigation.layout_generation, layout.revision,
                                            navigation.press_sequence, layout.instance, navigation.focus_revision,
                                            true, false, modifiers});
    }
    return true;
  }

  if (slot < 0) return false;
  FifoPressRecord& held = navigation.pressed_keys[static_cast<std::size_t>(slot)];
  if (!held.held) return false;
  const FifoPressRecord record = held;
  if (!down) held = FifoPressRecord{};
  if (!eligible || !navigation.layout) return true;
  const FifoKeyboardLayout& layout = *navigation.layout;
  if (record.layout_generation != navigation.layout_generation || record.layout_instance != layout.instance ||
      record.layout_revision != layout.revision || layout.suspended || layout.starting) {
    return true;
  }
  if (down) {
    if (key.alt || key.ctrl || key.win) return true;
    const bool repeats = key.shift ? record.key == "Tab"
                                   : (record.key == "ArrowDown" || record.key == "ArrowUp" || record.key == "Tab");
    if (!repeats) return true;
    const auto target = next_fifo_focus(navigation, record.key, key.shift);
    if (!target) return true;
    push_fifo_keyboard_event(navigation, {*target, record.key, record.layout_generation, record.layout_revision,
                                          record.press_sequence, record.layout_instance, navigation.focus_revision,
                                          true, true, modifiers});
    return true;
  }
  if (record.key == "Space") {
    if (!record.actionable || key.alt || key.ctrl || key.shift || key.win || !record.target ||
        !(*record.target == navigation.focus) || record.focus_revision != navigation.focus_revision) {
      return true;
    }
    if (record.target->kind == FifoControlKind::Row) navigation.selected_row = record.target->row;
  }
  if (record.actionable && record.target) {
    push_fifo_keyboard_event(navigation, {*record.target, record.key, record.layout_generation,
                                          record.layout_revision, record.press_sequence, record.layout_instance,
                                          record.focus_revision, false, false, modifiers});
  }
  return true;
}

}  // namespace vantrell
