// Keys on the real desktop: paste keys replayed with XTest into the window
// they were meant for, hotkeys grabbed on the root window.

#include <xcb/xtest.h>

#include <cstring>
#include <thread>

#include "platform/hotkeys.h"
#include "platform/input.h"
#include "platform/x11/x11_bridge_state.h"
#include "platform/x11/x11_keys.h"

namespace vantrell::platform::x11 {

namespace {

constexpr std::uint8_t kBadAccess = 10;
// The lock modifiers a grab must ignore: Caps Lock and Num Lock (Mod2).
constexpr std::uint16_t kLockVariants[] = {0, 0x0002, 0x0010, 0x0012};

std::optional<xcb_window_t> current_active(Bridge::State& s) {
  auto* reply = xcb_get_property_reply(
      s.c, xcb_get_property(s.c, 0, s.root, s.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
  std::optional<xcb_window_t> out;
  if (reply != nullptr && xcb_get_property_value_length(reply) >= 4) {
    xcb_window_t w = 0;
    std::memcpy(&w, xcb_get_property_value(reply), 4);
    out = w;
  }
  std::free(reply);
  return out;
}

xcb_window_t focus_window(xcb_connection_t* c) {
  auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t w = reply != nullptr ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return w;
}

}  // namespace

bool Bridge::State::activate(xcb_window_t w) {
  auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  if (attributes == nullptr) return false;  // the window is gone
  std::free(attributes);
  auto is_active = [&] { return current_active(*this) == w || focus_window(c) == w; };
  if (is_active()) return true;
  // Ask the window manager (source 2: a pager acting for the user)...
  xcb_client_message_event_t m;
  std::memset(&m, 0, sizeof m);
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = w;
  m.type = atom("_NET_ACTIVE_WINDOW");
  m.data.data32[0] = 2;
  m.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
  xcb_flush(c);
  const auto deadline = SteadyClock::now() + options.activation_timeout;
  while (SteadyClock::now() < deadline) {
    if (is_active()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // ...and without one, give the window the focus directly.
  auto cookie = xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
  if (auto* error = xcb_request_check(c, cookie)) {
    std::free(error);
    return false;
  }
  return is_active();
}

void Bridge::State::replay(xcb_window_t target, std::vector<InputRecord> records) {
  if (!has_xtest) {
    log->warn("the X server lacks XTEST: paste keys were not sent");
    return;
  }
  if (!activate(target)) {
    log->warn("the paste target window is gone or did not become active");
    return;
  }
  for (const InputRecord& r : records) {
    if (r.kind != InputRecord::Kind::Keyboard) continue;
    const bool unicode = (r.ki.flags & kKeyEventUnicode) != 0;
    const bool up = (r.ki.flags & kKeyEventKeyUp) != 0;
    std::uint32_t keysym = 0;
    if (unicode) {
      const auto unit = static_cast<char16_t>(r.ki.scan);
      if (unit >= 0xD800 && unit <= 0xDBFF) {  // the first half of a pair: its second half types it
        pending_high_surrogate = unit;
        continue;
      }
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (pending_high_surrogate == 0) continue;
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(pending_high_surrogate) - 0xD800) << 10) + (unit - 0xDC00);
        if (up) pending_high_surrogate = 0;
        keysym = 0x01000000u | cp;
      } else {
        keysym = keysym_of_unit(unit);
      }
    } else {
      keysym = keysym_of_vk(r.ki.vk);
    }
    if (keysym == 0) continue;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(keysyms, keysym);
    xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
    std::free(codes);
    // A character no key types is typed on a spare key mapped to it for the
    // moment.
    if (code == 0 && unicode) code = spare_key_for(keysym);
    if (code == 0) {
      log->warn("no key types keysym {:#x}; it was left out of the paste", keysym);
      continue;
    }
    xcb_test_fake_input(c, up ? XCB_KEY_RELEASE : XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    if (has_xi2) ++own_fake_pending;
  }
  xcb_flush(c);
}

xcb_keycode_t Bridge::State::spare_key_for(std::uint32_t keysym) {
  if (spare_keycode == 0) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    spare_keysyms_per_code = map->keysyms_per_keycode;
    // The highest keycode without any keysym.
    for (int k = count - 1; k >= 0 && spare_keycode == 0; --k) {
      bool empty = true;
      for (int i = 0; i < map->keysyms_per_keycode; ++i) empty = empty && syms[k * map->keysyms_per_keycode + i] == 0;
      if (empty) spare_keycode = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    }
    std::free(map);
    if (spare_keycode == 0) return 0;
  }
  if (spare_keysym != keysym) {
    std::vector<xcb_keysym_t> syms(spare_keysyms_per_code, keysym);
    xcb_change_keyboard_mapping(c, 1, spare_keycode, spare_keysyms_per_code, syms.data());
    spare_keysym = keysym;
  }
  return spare_keycode;
}

void Bridge::State::release_spare_key() {
  if (spare_keycode == 0 || spare_keysym == 0) return;
  std::vector<xcb_keysym_t> none(spare_keysyms_per_code, 0);
  xcb_change_keyboard_mapping(c, 1, spare_keycode, spare_keysyms_per_code, none.data());
  xcb_flush(c);
  spare_keysym = 0;
}

std::uint32_t Bridge::State::grab(std::uint32_t win_mods, std::uint16_t vk) {
  const std::uint32_t keysym = keysym_of_vk(vk);
  xcb_keycode_t* codes = keysym == 0 ? nullptr : xcb_key_symbols_get_keycode(keysyms, keysym);
  const xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
  std::free(codes);
  if (code == 0) {
    log->warn("virtual key {:#x} has no key on this keyboard; its hotkey is not grabbed", vk);
    return 0;
  }
  const std::uint16_t mods = x_modifiers(win_mods);
  std::vector<std::uint16_t> done;
  for (std::uint16_t variant : kLockVariants) {
    auto cookie = xcb_grab_key_checked(c, 1, root, static_cast<std::uint16_t>(mods | variant), code,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (auto* error = xcb_request_check(c, cookie)) {
      const std::uint8_t kind = error->error_code;
      std::free(error);
      for (std::uint16_t d : done) xcb_ungrab_key(c, code, root, static_cast<std::uint16_t>(mods | d));
      xcb_flush(c);
      // BadAccess: another client holds the combination. Any other refusal
      // leaves the hotkey just as unusable.
      if (kind != kBadAccess) log->warn("grabbing a hotkey failed with X error {}", kind);
      return kErrorHotkeyAlreadyRegistered;
    }
    done.push_back(variant);
  }
  grabs.push_back(HotkeyGrab{code, mods, win_mods, vk});
  return 0;
}

void Bridge::State::ungrab(std::uint32_t win_mods, std::uint16_t vk) {
  const std::uint16_t mods = x_modifiers(win_mods);
  for (auto it = grabs.begin(); it != grabs.end(); ++it) {
    if (it->vk != vk || it->mods != mods) continue;
    for (std::uint16_t variant : kLockVariants) {
      xcb_ungrab_key(c, it->keycode, root, static_cast<std::uint16_t>(mods | variant));
    }
    grabs.erase(it);
    xcb_flush(c);
    return;
  }
}

void Bridge::State::on_key(const xcb_key_press_event_t& e, bool down) {
  if (has_xi2) return;  // raw input carries the hotkey with its modifiers
  const std::uint16_t state = e.state & ~std::uint16_t{0x0012};
  for (const HotkeyGrab& g : grabs) {
    if (g.keycode != e.detail || g.mods != (state & 0x004D)) continue;
    // The press reaches the simulation with its modifiers held, so the
    // hotkey table there posts the hotkey message.
    const std::pair<std::uint32_t, std::uint16_t> modifier_keys[] = {
        {kModControl, kVkLControl}, {kModShift, kVkLShift}, {kModAlt, kVkLMenu}, {kModWin, kVkLWin}};
    if (down) {
      for (auto [mod, key] : modifier_keys) {
        if ((g.win_mods & mod) != 0) session->set_key_down(key, true);
      }
      session->user_key(g.vk, true);
    } else {
      session->user_key(g.vk, false);
      for (auto [mod, key] : modifier_keys) {
        if ((g.win_mods & mod) != 0) session->set_key_down(key, false);
      }
    }
    return;
  }
}

}  // namespace vantrell::platform::x11
