// The user's keys, buttons and wheel on the real desktop, seen through
// XInput2 raw events on the root window, feed the simulation's low-level
// hooks (mouse gestures, key tracking). They only observe: the real desktop
// has delivered the input already.

#include <xcb/xinput.h>

#include <cstring>

#include "platform/hotkeys.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/x11/x11_bridge_state.h"
#include "platform/x11/x11_keys.h"

namespace vantrell::platform::x11 {

namespace {

constexpr std::int32_t kWheelDelta = 120;

}  // namespace

void Bridge::State::select_raw_input() {
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (xi == nullptr || xi->present == 0) return;
  // Raw events reach the root whatever grabs are active from version 2.1.
  auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
  const bool usable = version != nullptr && (version->major_version > 2 ||
                                             (version->major_version == 2 && version->minor_version >= 1));
  std::free(version);
  if (!usable) return;
  xinput_opcode = xi->major_opcode;
  // The devices that carry synthetic input, so our own paste keys are not
  // taken for the user's.
  if (auto* devices = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr)) {
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem > 0; xcb_input_xi_device_info_next(&it)) {
      const std::string name(xcb_input_xi_device_info_name(it.data),
                             static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
      if (name.find("XTEST") != std::string::npos) xtest_devices.insert(it.data->deviceid);
    }
    std::free(devices);
  }
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection;
  selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
  selection.head.mask_len = 1;
  selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                   XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                   XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
  xcb_input_xi_select_events(c, root, 1, &selection.head);
  has_xi2 = true;
}

std::optional<Point> Bridge::State::pointer() {
  auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
  if (reply == nullptr) return std::nullopt;
  const Point p{reply->root_x, reply->root_y};
  std::free(reply);
  return p;
}

void Bridge::State::on_raw(const xcb_ge_generic_event_t& e) {
  switch (e.event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
      const auto& k = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(e);
      if (own_fake_pending > 0 && xtest_devices.contains(k.sourceid)) {
        --own_fake_pending;
        return;
      }
      const std::uint16_t vk = vk_of_keysym(xcb_key_symbols_get_keysym(keysyms, static_cast<xcb_keycode_t>(k.detail), 0));
      if (vk == 0) return;
      const bool down = e.event_type == XCB_INPUT_RAW_KEY_PRESS;
      // A grabbed hotkey goes the whole way (the simulation's hotkey table
      // posts its message); other keys are only observed.
      const auto code = static_cast<std::uint16_t>(k.detail);
      if (down && grabbed_with_current_modifiers(code)) hotkeys_down.insert(code);
      if (hotkeys_down.contains(code)) {
        if (!down) hotkeys_down.erase(code);
        session->user_key(vk, down);
        return;
      }
      session->observe_user_key(vk, down);
      return;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
      const auto& b = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(e);
      const bool down = e.event_type == XCB_INPUT_RAW_BUTTON_PRESS;
      auto at = pointer();
      if (!at) return;
      motion_pending = false;
      std::uint32_t message = 0;
      std::uint32_t data = 0;
      switch (b.detail) {
        case 1:
          message = down ? kWmLButtonDown : kWmLButtonUp;
          break;
        case 2:
          message = down ? kWmMButtonDown : kWmMButtonUp;
          break;
        case 3:
          message = down ? kWmRButtonDown : kWmRButtonUp;
          break;
        case 4:
        case 5:
        case 6:
        case 7: {
          if (!down) return;  // a wheel step is one press and release
          message = b.detail <= 5 ? kWmMouseWheel : kWmMouseHWheel;
          const std::int32_t delta = (b.detail == 4 || b.detail == 7) ? kWheelDelta : -kWheelDelta;
          data = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16;
          break;
        }
        case 8:
        case 9:
          message = down ? kWmXButtonDown : kWmXButtonUp;
          data = (b.detail == 8 ? 1u : 2u) << 16;
          break;
        default:
          return;
      }
      session->observe_user_mouse(message, *at, data);
      return;
    }
    case XCB_INPUT_RAW_MOTION:
      // Many arrive at once: the position is read once they are handled.
      motion_pending = true;
      return;
    default:
      return;
  }
}

bool Bridge::State::grabbed_with_current_modifiers(std::uint16_t keycode) {
  std::uint32_t mods = 0;
  if (session->async_key_state(kVkControl) < 0) mods |= kModControl;
  if (session->async_key_state(kVkShift) < 0) mods |= kModShift;
  if (session->async_key_state(kVkMenu) < 0) mods |= kModAlt;
  if (session->async_key_state(kVkLWin) < 0 || session->async_key_state(kVkRWin) < 0) mods |= kModWin;
  for (const HotkeyGrab& g : grabs) {
    if (g.keycode == keycode && (g.win_mods & (kModControl | kModShift | kModAlt | kModWin)) == mods) return true;
  }
  return false;
}

void Bridge::State::flush_motion() {
  if (!motion_pending) return;
  motion_pending = false;
  if (auto at = pointer()) session->observe_user_mouse(kWmMouseMove, *at);
}

}  // namespace vantrell::platform::x11
