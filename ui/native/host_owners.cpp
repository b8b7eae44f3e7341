#include "ui/native/host_owners.h"

#include "ui/native/native_dispatcher.h"

namespace vantrell::ui {

NativeOwner popup_session_owner(SurfaceHostRef host, std::uint64_t session, NativeOwner parent) {
  return make_native_owner([host, session] { return host->is_popup_session_current(session); }, std::move(parent));
}

NativeOwner clipboard_surface_owner(SurfaceHostRef host, SurfaceWindowPair pair, NativeOwner parent) {
  return make_native_owner(
      [host, pair] { return host->surface_window_handles() == pair && host->clipboard_window_is_front(); },
      std::move(parent));
}

NativeOwner main_window_owner(SurfaceHostRef host, Hwnd window, NativeOwner parent) {
  return make_native_owner([host, window] { return host->surface_visible_for_window("main", window); },
                           std::move(parent));
}

NativeOwner no_activate_owner(SurfaceHostRef host, bool value, NativeOwner parent) {
  return make_native_owner([host, value] { return host->is_caption_drag_window() == value; }, std::move(parent));
}

NativeOwner popup_front_owner(SurfaceHostRef host, std::uint64_t session, NativeOwner parent) {
  return make_native_owner(
      [host, session] { return host->is_popup_session_current(session) && host->clipboard_window_is_front(); },
      std::move(parent));
}

NativeOwner surface_command_owner(SurfaceHostRef host, SurfaceCommand command) {
  constexpr std::uint8_t kQueryClipboardPair = 1;
  const bool has_pair = command.flag_query == kQueryClipboardPair;
  const SurfaceWindowPair pair = has_pair ? host->surface_window_handles() : SurfaceWindowPair{};
  const bool matched = host->window_flag_matches_id(command);
  enum class Check : std::uint8_t { Unchecked, Allowed, Refused };
  auto check = std::make_shared<Check>(Check::Unchecked);
  return make_native_owner(
      [host, command = std::move(command), has_pair, pair, matched, check] {
        if (*check == Check::Unchecked) {
          *check = host->window_action_allowed(command) ? Check::Allowed : Check::Refused;
        }
        if (*check == Check::Refused) return false;
        if (has_pair && host->surface_window_handles() != pair) return false;
        if (!host->query_window_flag(command.flag_query)) return false;
        if (!host->window_action_applies(command)) return false;
        return !matched || host->window_flag_matches_id(command);
      },
      nullptr);
}

NativeOwner push_no_activate_owner(SurfaceHostRef host, bool value) {
  NativeOwner previous = current_native_owner();
  set_current_native_owner(no_activate_owner(std::move(host), value, previous));
  return previous;
}

NativeOwner push_window_event_owner(SurfaceHostRef host, SurfaceCommand command) {
  return set_current_native_owner(surface_command_owner(std::move(host), std::move(command)));
}

}  // namespace vantrell::ui
