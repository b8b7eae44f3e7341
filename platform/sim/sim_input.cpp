// Keyboard and mouse of the simulated session: key states, the cursor, the
// user's input and synthetic input, and where each event ends up.

#include "platform/hotkeys.h"
#include "platform/last_error.h"
#include "platform/sim/sim_input_event.h"

namespace vantrell::platform::sim {

namespace {

bool is_left_or_right(std::uint16_t vk, std::uint16_t left, std::uint16_t right) { return vk == left || vk == right; }

// The side a generic modifier key stands for when a program sends it.
std::uint16_t sided(std::uint16_t vk) {
  switch (vk) {
    case kVkShift:
      return kVkLShift;
    case kVkControl:
      return kVkLControl;
    case kVkMenu:
      return kVkLMenu;
    default:
      return vk;
  }
}

std::int64_t pack_point(Point p) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(p.y)) << 16) | static_cast<std::uint16_t>(p.x);
}

std::uint32_t event_time(SteadyTime t) {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

}  // namespace

bool SimSession::key_down_locked(std::uint16_t vk) const {
  switch (vk) {
    case kVkShift:
      return keys_[kVkLShift] || keys_[kVkRShift] || keys_[kVkShift];
    case kVkControl:
      return keys_[kVkLControl] || keys_[kVkRControl] || keys_[kVkControl];
    case kVkMenu:
      return keys_[kVkLMenu] || keys_[kVkRMenu] || keys_[kVkMenu];
    default:
      return vk < 256 && keys_[vk];
  }
}

void SimSession::set_key_state_locked(std::uint16_t vk, bool down) {
  if (vk >= 256) return;
  keys_[sided(vk)] = down;
}

std::uint32_t SimSession::current_modifiers_locked() const {
  std::uint32_t m = 0;
  if (key_down_locked(kVkMenu)) m |= kModAlt;
  if (key_down_locked(kVkControl)) m |= kModControl;
  if (key_down_locked(kVkShift)) m |= kModShift;
  if (keys_[kVkLWin] || keys_[kVkRWin]) m |= kModWin;
  return m;
}

std::int16_t SimSession::async_key_state(std::int32_t vk) {
  if (vk < 0 || vk >= 256) return 0;
  Lock lk(mu_);
  return key_down_locked(static_cast<std::uint16_t>(vk)) ? static_cast<std::int16_t>(0x8000) : 0;
}

std::optional<Point> SimSession::cursor_pos() {
  if (take_failure(SimOp::CursorPos)) return std::nullopt;
  Lock lk(mu_);
  if (fail_cursor_) {
    set_last_error(kErrorAccessDenied);
    return std::nullopt;
  }
  return cursor_;
}

bool SimSession::set_cursor_pos(Point point) {
  Lock lk(mu_);
  cursor_ = point;
  return true;
}

void SimSession::deliver_key_locked(const InputEvent& e) {
  Window* fg = window_locked(foreground_);
  if (fg == nullptr) return;
  ThreadState* t = thread_locked(fg->tid);
  Hwnd target = foreground_;
  if (t != nullptr && t->focus != 0 && window_locked(t->focus) != nullptr) target = t->focus;
  Window* w = window_locked(target);
  ReceivedInput in;
  in.kind = e.unicode ? ReceivedInput::Kind::Char : ReceivedInput::Kind::Key;
  in.vk = e.unicode ? kVkPacket : e.vk;
  in.scan = e.scan;
  in.down = e.down;
  in.injected = e.injected;
  in.extra_info = e.extra_info;
  in.ch = e.unicode ? static_cast<char16_t>(e.scan) : 0;
  w->received_input.push_back(in);
  if (w->text_field && e.down && !e.unicode) paste_into_text_field_locked(*w, e.vk);
  if (e.down && !e.unicode && e.vk == 'C' && key_down_locked(kVkControl)) answer_copy_chord_locked(foreground_);
  if (t == nullptr || !t->live) return;
  std::uint32_t message = 0;
  std::uint64_t wparam = e.vk;
  if (e.unicode) {
    if (!e.down) return;
    message = kWmChar;
    wparam = e.scan;
  } else {
    const bool alt = key_down_locked(kVkMenu) || e.vk == kVkMenu || e.vk == kVkLMenu || e.vk == kVkRMenu;
    const bool sys = (alt && !key_down_locked(kVkControl)) || e.vk == kVkF10;
    message = e.down ? (sys ? kWmSysKeyDown : kWmKeyDown) : (sys ? kWmSysKeyUp : kWmKeyUp);
  }
  std::int64_t lparam = 1 | (static_cast<std::int64_t>(e.scan & 0xFF) << 16);
  if (e.extended) lparam |= std::int64_t{1} << 24;
  if (!e.down) lparam |= (std::int64_t{1} << 30) | (std::int64_t{1} << 31);
  t->posted.push_back(Msg{target, message, wparam, lparam, event_time(now()), cursor_});
  t->new_input = true;
}

void SimSession::paste_into_text_field_locked(Window& w, std::uint16_t vk) {
  const bool paste_chord = (vk == 'V' && key_down_locked(kVkControl)) || (vk == kVkInsert && key_down_locked(kVkShift));
  if (!paste_chord) return;
  const ClipboardEntry* entry = clipboard_entry_locked(kCfUnicodeText);
  if (entry == nullptr || entry->handle == 0) return;
  const auto block = memory_.find(entry->handle);
  if (block == memory_.end()) return;
  const std::vector<std::byte>& bytes = block->second.bytes;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(std::to_integer<unsigned>(bytes[i]) | (std::to_integer<unsigned>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    ReceivedInput typed;
    typed.kind = ReceivedInput::Kind::Char;
    typed.vk = kVkPacket;
    typed.down = true;
    typed.ch = unit;
    w.received_input.push_back(typed);
  }
}

void SimSession::deliver_mouse_locked(const InputEvent& e, std::int64_t hit_test) {
  const Hwnd target = window_from_point_locked(e.pt);
  Window* w = window_locked(target);
  if (w == nullptr || target == desktop_hwnd_) return;
  ReceivedInput in;
  in.kind = ReceivedInput::Kind::Mouse;
  in.injected = e.injected;
  in.extra_info = e.extra_info;
  in.mouse_message = e.mouse_message;
  in.mouse_data = e.mouse_data;
  in.pt = e.pt;
  w->received_input.push_back(in);
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr || !t->live) return;
  if (hit_test != kHtClient) {
    // Outside the client area: the non-client form, with the hit-test
    // answer and the screen point.
    std::uint32_t message = 0;
    switch (e.mouse_message) {
      case kWmLButtonDown: message = kWmNcLButtonDown; break;
      case kWmLButtonUp: message = kWmNcLButtonUp; break;
      case kWmRButtonDown: message = kWmNcRButtonDown; break;
      case kWmRButtonUp: message = kWmNcRButtonUp; break;
      case kWmMButtonDown: message = kWmNcMButtonDown; break;
      case kWmMButtonUp: message = kWmNcMButtonUp; break;
      default: break;
    }
    if (message != 0) {
      t->posted.push_back(Msg{target, message, static_cast<std::uint64_t>(hit_test), pack_point(e.pt),
                              event_time(now()), e.pt});
      t->new_input = true;
      return;
    }
  }
  const Rect c = client_screen_rect_locked(*w);
  const bool screen_coords = e.mouse_message == kWmMouseWheel || e.mouse_message == kWmMouseHWheel;
  const Point p = screen_coords ? e.pt : Point{e.pt.x - c.left, e.pt.y - c.top};
  t->posted.push_back(Msg{target, e.mouse_message, static_cast<std::uint64_t>(e.mouse_data & 0xFFFF0000u),
                          pack_point(p), event_time(now()), e.pt});
  t->new_input = true;
}

bool SimSession::process_input(const InputEvent& e) {
  std::uint32_t message = 0;
  bool swallowed = false;
  if (e.keyboard) {
    KeyboardHookData data;
    {
      Lock lk(mu_);
      const bool alt = key_down_locked(kVkMenu);
      const bool sys = (alt && !key_down_locked(kVkControl)) || e.vk == kVkF10 ||
                       is_left_or_right(e.vk, kVkLMenu, kVkRMenu) || e.vk == kVkMenu;
      message = e.down ? (sys ? kWmSysKeyDown : kWmKeyDown) : (sys ? kWmSysKeyUp : kWmKeyUp);
      data.vk = e.unicode ? kVkPacket : e.vk;
      data.scan = e.scan;
      data.flags = (e.extended ? kLlkhfExtended : 0) | (e.injected ? kLlkhfInjected : 0) |
                   (alt ? kLlkhfAltDown : 0) | (e.down ? 0 : kLlkhfUp);
      data.time = event_time(now());
      data.extra_info = e.extra_info;
    }
    swallowed = run_hook_chain(kWhKeyboardLl, message, reinterpret_cast<std::intptr_t>(&data));
  } else {
    MouseHookData data;
    data.pt = e.pt;
    data.mouse_data = e.mouse_data;
    data.flags = e.injected ? kLlmhfInjected : 0;
    data.extra_info = e.extra_info;
    {
      Lock lk(mu_);
      data.time = event_time(now());
    }
    swallowed = run_hook_chain(kWhMouseLl, e.mouse_message, reinterpret_cast<std::intptr_t>(&data));
  }
  if (swallowed) return true;
  bool activate = false;
  bool eaten = false;
  Hwnd root = 0;
  std::int64_t hit_test = kHtClient;
  const bool press = !e.keyboard && (e.mouse_message == kWmLButtonDown || e.mouse_message == kWmRButtonDown ||
                                     e.mouse_message == kWmMButtonDown);
  const bool release = !e.keyboard && (e.mouse_message == kWmLButtonUp || e.mouse_message == kWmRButtonUp ||
                                       e.mouse_message == kWmMButtonUp);
  if ((press || release) && !e.observed_only) {
    Hwnd hit = 0;
    {
      Lock lk(mu_);
      hit = window_from_point_locked(e.pt);
      root = root_locked(hit);
      Window* rw = window_locked(root);
      activate = press && rw != nullptr && root != desktop_hwnd_ && (rw->ex_style & kWsExNoActivate) == 0;
    }
    if (hit != 0 && root != 0 && hit != desktop_hwnd_) hit_test = hit_test_answer(hit, e.pt);
    if (press && hit != 0 && root != 0) {
      // A click brings the window under the pointer forward unless it
      // refuses activation, by its style or by its answer.
      const std::int64_t answer = mouse_activate_answer(hit, root, e.mouse_message, hit_test);
      constexpr std::int64_t kMaActivateAndEat = 2;
      constexpr std::int64_t kMaNoActivate = 3;
      constexpr std::int64_t kMaNoActivateAndEat = 4;
      if (answer == kMaNoActivate || answer == kMaNoActivateAndEat) activate = false;
      eaten = answer == kMaActivateAndEat || answer == kMaNoActivateAndEat;
    }
  }
  Lock lk(mu_);
  if (e.keyboard) {
    const bool repeat = e.down && !e.unicode && key_down_locked(e.vk);
    const bool hotkey = e.down && !e.unicode && !e.observed_only && fire_hotkey_locked(e.vk, repeat);
    if (!e.unicode) set_key_state_locked(e.vk, e.down);
    if (!hotkey && !e.observed_only) deliver_key_locked(e);
  } else {
    cursor_ = e.pt;
    const std::uint16_t xbutton = (e.mouse_data >> 16) == 1 ? kVkXButton1 : kVkXButton2;
    switch (e.mouse_message) {
      case kWmLButtonDown:
      case kWmLButtonUp:
        set_key_state_locked(kVkLButton, e.mouse_message == kWmLButtonDown);
        break;
      case kWmRButtonDown:
      case kWmRButtonUp:
        set_key_state_locked(kVkRButton, e.mouse_message == kWmRButtonDown);
        break;
      case kWmMButtonDown:
      case kWmMButtonUp:
        set_key_state_locked(kVkMButton, e.mouse_message == kWmMButtonDown);
        break;
      case kWmXButtonDown:
      case kWmXButtonUp:
        set_key_state_locked(xbutton, e.mouse_message == kWmXButtonDown);
        break;
      default:
        break;
    }
    if (activate && window_locked(root) != nullptr && root != foreground_) activate_locked(root, true);
    if (!eaten && !e.observed_only) deliver_mouse_locked(e, hit_test);
  }
  cv_.notify_all();
  return false;
}

std::int64_t SimSession::mouse_activate_answer(Hwnd hit, Hwnd root, std::uint32_t message, std::int64_t hit_test) {
  constexpr std::int64_t kMaActivate = 1;
  const std::int64_t lparam = (static_cast<std::int64_t>(message) << 16) | (hit_test & 0xFFFF);
  Lock lk(mu_);
  Window* w = window_locked(hit);
  if (w == nullptr) return kMaActivate;
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr || !t->live) {
    lk.unlock();
    return scripted_answer(hit, kWmMouseActivate, root, lparam, true);
  }
  auto answer = std::make_shared<std::int64_t>(kMaActivate);
  run_on_thread_locked(
      lk, w->tid, [this, answer, hit, root, lparam] { *answer = call_window_proc(hit, kWmMouseActivate, root, lparam); },
      after(hook_timeout_), true);
  return *answer;
}

std::int64_t SimSession::hit_test_answer(Hwnd hit, Point point) {
  Lock lk(mu_);
  Window* w = window_locked(hit);
  if (w == nullptr) return kHtNowhere;
  ThreadState* t = thread_locked(w->tid);
  if (t == nullptr || !t->live) return kHtClient;
  auto answer = std::make_shared<std::int64_t>(kHtClient);
  run_on_thread_locked(
      lk, w->tid,
      [this, answer, hit, lparam = pack_point(point)] { *answer = call_window_proc(hit, kWmNcHitTest, 0, lparam); },
      after(hook_timeout_), true);
  return *answer;
}

std::uint32_t SimSession::send_input(std::span<const InputRecord> records) {
  std::size_t count = records.size();
  {
    Lock lk(mu_);
    if (send_input_limit_) {
      count = std::min<std::size_t>(count, *send_input_limit_);
      send_input_limit_.reset();
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const InputRecord& r = records[i];
    if (r.kind == InputRecord::Kind::Keyboard) {
      InputEvent e;
      e.keyboard = true;
      e.unicode = (r.ki.flags & kKeyEventUnicode) != 0;
      e.vk = e.unicode ? 0 : r.ki.vk;
      e.scan = r.ki.scan;
      e.down = (r.ki.flags & kKeyEventKeyUp) == 0;
      e.extended = (r.ki.flags & kKeyEventExtendedKey) != 0;
      e.injected = true;
      e.extra_info = r.ki.extra_info;
      process_input(e);
      continue;
    }
    const MouseInput& m = r.mi;
    Point pt;
    {
      Lock lk(mu_);
      pt = (m.flags & kMouseEventAbsolute) != 0 ? Point{m.dx, m.dy} : Point{cursor_.x + m.dx, cursor_.y + m.dy};
      if ((m.flags & kMouseEventMove) == 0) pt = cursor_;
    }
    auto emit = [&](std::uint32_t message, std::uint32_t data) {
      InputEvent e;
      e.keyboard = false;
      e.mouse_message = message;
      e.pt = pt;
      e.mouse_data = data;
      e.injected = true;
      e.extra_info = m.extra_info;
      process_input(e);
    };
    const std::uint32_t high = (m.mouse_data & 0xFFFF) << 16;
    if ((m.flags & kMouseEventMove) != 0) emit(kWmMouseMove, 0);
    if ((m.flags & kMouseEventLeftDown) != 0) emit(kWmLButtonDown, 0);
    if ((m.flags & kMouseEventLeftUp) != 0) emit(kWmLButtonUp, 0);
    if ((m.flags & kMouseEventRightDown) != 0) emit(kWmRButtonDown, 0);
    if ((m.flags & kMouseEventRightUp) != 0) emit(kWmRButtonUp, 0);
    if ((m.flags & kMouseEventMiddleDown) != 0) emit(kWmMButtonDown, 0);
    if ((m.flags & kMouseEventMiddleUp) != 0) emit(kWmMButtonUp, 0);
    if ((m.flags & kMouseEventXDown) != 0) emit(kWmXButtonDown, high);
    if ((m.flags & kMouseEventXUp) != 0) emit(kWmXButtonUp, high);
    if ((m.flags & kMouseEventWheel) != 0) emit(kWmMouseWheel, high);
    if ((m.flags & kMouseEventHWheel) != 0) emit(kWmMouseHWheel, high);
  }
  return static_cast<std::uint32_t>(count);
}

bool SimSession::user_key(std::uint16_t vk, bool down) {
  InputEvent e;
  e.keyboard = true;
  e.vk = vk;
  e.down = down;
  e.extended = vk == kVkInsert || vk == kVkRControl || vk == kVkRMenu;
  return process_input(e);
}

bool SimSession::user_mouse(std::uint32_t message, Point point, std::uint32_t mouse_data) {
  InputEvent e;
  e.keyboard = false;
  e.mouse_message = message;
  e.pt = point;
  e.mouse_data = mouse_data;
  return process_input(e);
}

bool SimSession::observe_user_key(std::uint16_t vk, bool down) {
  InputEvent e;
  e.keyboard = true;
  e.vk = vk;
  e.down = down;
  e.extended = vk == kVkInsert || vk == kVkRControl || vk == kVkRMenu;
  e.observed_only = true;
  return process_input(e);
}

bool SimSession::observe_user_mouse(std::uint32_t message, Point point, std::uint32_t mouse_data) {
  InputEvent e;
  e.keyboard = false;
  e.mouse_message = message;
  e.pt = point;
  e.mouse_data = mouse_data;
  e.observed_only = true;
  return process_input(e);
}

void SimSession::user_click(Point point, std::uint16_t button) {
  user_mouse(kWmMouseMove, point);
  switch (button) {
    case kVkRButton:
      user_mouse(kWmRButtonDown, point);
      user_mouse(kWmRButtonUp, point);
      break;
    case kVkMButton:
      user_mouse(kWmMButtonDown, point);
      user_mouse(kWmMButtonUp, point);
      break;
    default:
      user_mouse(kWmLButtonDown, point);
      user_mouse(kWmLButtonUp, point);
      break;
  }
}

void SimSession::set_key_down(std::uint16_t vk, bool down) {
  Lock lk(mu_);
  if (vk < 256) keys_[vk] = down;
}

void SimSession::set_cursor(Point point) {
  Lock lk(mu_);
  cursor_ = point;
}

void SimSession::fail_cursor(bool fail) {
  Lock lk(mu_);
  fail_cursor_ = fail;
}

void SimSession::limit_next_send_input(std::uint32_t count) {
  Lock lk(mu_);
  send_input_limit_ = count;
}

std::vector<ReceivedMessage> SimSession::received_messages(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w == nullptr ? std::vector<ReceivedMessage>{} : w->received_messages;
}

std::vector<ReceivedInput> SimSession::received_input(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w == nullptr ? std::vector<ReceivedInput>{} : w->received_input;
}

std::u16string SimSession::received_text(Hwnd window) {
  Lock lk(mu_);
  std::u16string out;
  Window* w = window_locked(window);
  if (w == nullptr) return out;
  for (const ReceivedInput& in : w->received_input) {
    if (in.kind == ReceivedInput::Kind::Char && in.down) out.push_back(in.ch);
    if (in.kind == ReceivedInput::Kind::Key && in.down && in.vk == kVkReturn) out.push_back(u'\n');
    if (in.kind == ReceivedInput::Kind::Key && in.down && in.vk == kVkTab) out.push_back(u'\t');
  }
  return out;
}

void SimSession::clear_received(Hwnd window) {
  Lock lk(mu_);
  if (Window* w = window_locked(window)) {
    w->received_input.clear();
    w->received_messages.clear();
  }
}

}  // namespace vantrell::platform::sim
