#include "core/surfaces/file_line_keyboard_session.h"

namespace vantrell {

namespace {

struct KeyRow {
  std::uint32_t virtual_key;
  bool ctrl;
  FileLineKeyName name;
};

// The press records follow this order; Ctrl+Enter shares Enter's record.
constexpr KeyRow kKeys[kFileLineKeyCount] = {
    {90, true, {"Undo", false}},        {8, false, {"Backspace", false}}, {13, false, {"Enter", false}},
    {27, false, {"Escape", false}},     {32, false, {"Space", false}},    {35, false, {"End", true}},
    {36, false, {"Home", true}},        {37, false, {"ArrowLeft", true}}, {38, false, {"ArrowUp", true}},
    {39, false, {"ArrowRight", true}},  {40, false, {"ArrowDown", true}}, {46, false, {"Delete", false}},
    {0, false, {"", false}},
};

int slot_of(std::uint32_t virtual_key) {
  for (int i = 0; i + 1 < static_cast<int>(kFileLineKeyCount); ++i) {
    if (kKeys[i].virtual_key == virtual_key) return i;
  }
  return -1;
}

bool is_modifier_key(std::uint32_t vk) { return (vk >= 16 && vk <= 18) || vk == 91 || vk == 92; }
bool is_sided_modifier(std::uint32_t vk) { return vk >= 160 && vk <= 165; }

bool live(const FileLineKeyboardSession& s, bool ready, platform::Hwnd foreground, std::uint64_t epoch) {
  return ready && !s.stale && s.active && foreground != 0 && foreground == s.bound_foreground &&
         epoch == s.bound_epoch;
}

}  // namespace

std::optional<FileLineKeyName> file_line_key_name(const SessionKey& key) {
  if (key.alt || key.shift || key.win) return std::nullopt;
  if (key.ctrl) {
    if (key.virtual_key == 13) return FileLineKeyName{"Enter", false};
    if (key.virtual_key == 90) return kKeys[0].name;
    return std::nullopt;
  }
  const int slot = slot_of(key.virtual_key);
  if (slot <= 0) return std::nullopt;
  return kKeys[slot].name;
}

void expire_file_line_session(FileLineKeyboardSession& session) {
  session.stale = true;
  session.queue.clear();
}

void expire_keyboard_queue_on_focus_change(FileLineKeyboardSession& session, platform::Hwnd foreground,
                                           std::uint64_t epoch) {
  if (session.active && (foreground != session.bound_foreground || epoch != session.bound_epoch)) {
    expire_file_line_session(session);
  }
}

void push_file_line_key_event(FileLineKeyboardSession& session, const FileLineKeyEvent& event) {
  if (session.queue.full()) {
    expire_file_line_session(session);
    return;
  }
  (void)session.queue.push(event);
}

bool bind_file_line_keyboard(FileLineKeyboardSession& session, bool ready, platform::Hwnd foreground,
                             std::uint64_t epoch, platform::Hwnd window, std::uint64_t line_id, bool wants_keys,
                             std::span<const FileLineRect> rects) {
  if (window == 0 || !wants_keys || rects.empty()) {
    expire_file_line_session(session);
    session.active = false;
    session.rects.clear();
    return false;
  }
  if (session.active && session.window == window && session.line_id == line_id) {
    expire_keyboard_queue_on_focus_change(session, foreground, epoch);
  } else {
    session.queue.clear();
    ++session.serial;
    session.active = true;
    session.window = window;
    session.line_id = line_id;
    session.bound_foreground = foreground;
    session.bound_epoch = epoch;
    session.stale = false;
  }
  if (!ready) expire_file_line_session(session);
  session.rects.clear();
  for (const FileLineRect& rect : rects) {
    if (rect.width < 1 || rect.height < 1) continue;
    if (session.rects.size() == kFileLineRectLimit) break;
    session.rects.push_back(rect);
  }
  if (session.rects.empty()) expire_file_line_session(session);
  return !session.stale && session.active && epoch == session.bound_epoch && foreground != 0 &&
         foreground == session.bound_foreground;
}

void release_file_line_keyboard(FileLineKeyboardSession& session, std::uint64_t line_id) {
  if (!session.active || session.line_id != line_id) return;
  expire_file_line_session(session);
  session.active = false;
  session.rects.clear();
}

std::vector<FileLineKeyEvent> drain_file_line_keyboard(FileLineKeyboardSession& session, bool ready,
                                                       platform::Hwnd foreground, std::uint64_t epoch,
                                                       std::uint64_t line_id) {
  expire_keyboard_queue_on_focus_change(session, foreground, epoch);
  if (!ready) expire_file_line_session(session);
  std::vector<FileLineKeyEvent> events;
  if (!live(session, true, foreground, epoch) || session.line_id != line_id) return events;
  events.reserve(session.queue.size());
  while (auto event = session.queue.pop()) events.push_back(std::move(*event));
  return events;
}

bool file_line_key_event_is_current(const FileLineKeyboardSession& session, bool ready, bool routing_missed,
                                    platform::Hwnd foreground, std::uint64_t epoch, const FileLineKeyEvent& event) {
  return !routing_missed && live(session, ready, foreground, epoch) && event.token == session.token &&
         event.serial == session.serial && event.line_id == session.line_id;
}

int handle_file_line_key(FileLineKeyboardSession& session, bool ready, const SessionKey& key, bool down,
                         bool repeat, platform::Hwnd foreground, std::uint64_t epoch) {
  if (!live(session, ready, foreground, epoch)) {
    expire_file_line_session(session);
    return 2;
  }
  if (down && !repeat) {
    if (const auto name = file_line_key_name(key)) {
      const int slot = key.ctrl && key.virtual_key == 90 ? 0 : slot_of(key.virtual_key);
      session.pressed_keys[static_cast<std::size_t>(slot)] =
          FileLinePress{true, name->name, session.serial, session.line_id, key.ctrl, name->navigation};
      push_file_line_key_event(session, {session.token, name->name, session.serial, session.line_id, key.ctrl});
      return 1;
    }
    if (is_modifier_key(key.virtual_key) || is_sided_modifier(key.virtual_key)) return 0;
    expire_file_line_session(session);
  }
  return 0;
}

bool handle_file_line_held_key(FileLineKeyboardSession& session, bool ready, const SessionKey& key, bool down,
                               platform::Hwnd foreground, std::uint64_t epoch) {
  const int slot = key.ctrl && key.virtual_key == 90 ? 0 : slot_of(key.virtual_key);
  if (slot < 0) return false;
  FileLinePress& press = session.pressed_keys[static_cast<std::size_t>(slot)];
  if (!press.held) return false;
  if (!down) {
    press = FileLinePress{};
    return true;
  }
  if (live(session, ready, foreground, epoch) && press.navigation && press.serial == session.serial) {
    const auto name = file_line_key_name(key);
    if (name && name->name == press.key) {
      push_file_line_key_event(session, {session.token, press.key, session.serial, session.line_id, key.ctrl});
    }
  }
  return true;
}

void file_line_mouse_press(FileLineKeyboardSession& session, std::int32_t x, std::int32_t y) {
  for (const FileLineRect& rect : session.rects) {
    if (rect.contains(x, y)) return;
  }
  expire_file_line_session(session);
}

}  // namespace vantrell
