#include "core/surfaces/host/fifo_keyboard_session.h"

#include <limits>
#include <utility>

#include "core/clipboard_formats/desktop_io.h"
#include "core/input/active_window.h"
#include "core/input/input_state.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/surfaces/host/keyboard_readiness.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/popup_sessions.h"

namespace vantrell {

namespace {

std::unexpected<Error> keyboard_stale() { return fail(Error::other(std::string(kFifoKeyboardStaleMessage))); }

bool popup_owned_by_clipboard(const WindowRegistry& r) {
  return r.surfaces.popup.open && r.surfaces.popup.owner == kClipboardLabel && r.surfaces.windows.clipboard != 0 &&
         r.surfaces.popup_window == r.surfaces.windows.clipboard;
}

std::int64_t signed_difference(std::uint64_t a, std::uint64_t b) { return static_cast<std::int64_t>(a - b); }

// Input routing missed key events since it last caught up.
bool routing_missed(HostState& state) {
  const auto* input = state.parts.find<InputState>();
  return input != nullptr && input->shared->resync_requested.load();
}

// Resets a binding made for another foreground or activation, then one
// that no longer agrees with the host; whether a binding is left.
bool keep_binding(HostState& state, const WindowRegistry& r, FifoKeyboardSession& session,
                  platform::Hwnd foreground, std::uint64_t epoch, bool require_popup) {
  if (!session.binding) return false;
  if (session.binding->foreground != foreground || session.binding->epoch != epoch) {
    reset_fifo_keyboard_session(session);
    return false;
  }
  const bool holds = (!require_popup || popup_owned_by_clipboard(r)) &&
                     clipboard_keyboard_ready(state, r, foreground) &&
                     session.binding->snapshot == current_fifo_snapshot(state, r) && session.navigation.layout;
  if (!holds) reset_fifo_keyboard_session(session);
  return holds;
}

}  // namespace

void reset_fifo_keyboard_session(FifoKeyboardSession& session) {
  session.binding.reset();
  drop_fifo_layout(session.navigation);
}

FifoOwnerSnapshot current_fifo_snapshot(HostState& state, const WindowRegistry& r) {
  FifoOwnerSnapshot snapshot;
  if (r.surfaces.popup.open) {
    snapshot.session_window = r.surfaces.popup_window;
    snapshot.session_id = r.surfaces.popup.id;
  }
  snapshot.show_count = r.surfaces.clipboard_epoch.show_count;
  snapshot.reset_count = r.surfaces.clipboard_epoch.key_reset_count;
  snapshot.clipboard_window = r.surfaces.windows.clipboard;
  if (const SequentialPasteState* fifo = sequential_paste_state(state)) snapshot.fifo_generation = fifo->fifo_generation;
  if (const NativeSurfaceState* part = native_surface_state(state)) snapshot.drop_count = part->drop_count;
  snapshot.target_window = r.windows.paste_target_window;
  return snapshot;
}

bool fifo_keyboard_owner_current(HostState& state, const WindowRegistry& r) {
  const NativeSurfaceState* part = native_surface_state(state);
  if (part == nullptr || !part->fifo_keyboard.active || !popup_owned_by_clipboard(r)) return false;
  return part->fifo_keyboard.owner.same_owner(current_fifo_snapshot(state, r));
}

bool fifo_binding_live(HostState& state, const WindowRegistry& r, FifoKeyboardSession& session,
                       platform::Hwnd foreground, std::uint64_t epoch) {
  return keep_binding(state, r, session, foreground, epoch, true);
}

Result<FifoKeyboardLease> bind_fifo_keyboard(const Host& host, const FifoPreviewTicket& ticket,
                                             const FifoKeyboardLayout& layout) {
  const platform::Hwnd foreground = current_foreground_window(host);
  if (!check_fifo_preview_ticket(host, ticket)) return keyboard_stale();
  const auto sequence = fifo_clipboard_sequence(host);
  const std::uint64_t epoch = activation_epoch();
  FifoKeyboardLease lease;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    NativeSurfaceState* part = native_surface_state(*state);
    if (!r || part == nullptr || !fifo_preview_ticket_matches_locked(*state, *r, ticket, sequence, host_identity(host))) {
      return fail(Error::other(std::string(kFifoPreviewStaleMessage)));
    }
    if (!popup_owned_by_clipboard(*r)) return keyboard_stale();
    FifoKeyboardSession& session = part->fifo_keyboard;
    const bool ready = clipboard_keyboard_ready(*state, *r, foreground);
    const FifoOwnerSnapshot now = current_fifo_snapshot(*state, *r);
    if (session.binding) (void)keep_binding(*state, *r, session, foreground, epoch, false);
    if (!ready) return keyboard_stale();
    bool reuse = false;
    if (session.active && session.owner.same_owner(now)) {
      if (!session.binding) return keyboard_stale();
      const FifoKeyboardLayout& bound = session.binding->layout;
      const std::int64_t by_instance = signed_difference(layout.instance, bound.instance);
      const std::int64_t by_revision = signed_difference(layout.revision, bound.revision);
      if (by_instance < 0 || (by_instance == 0 && by_revision < 0)) return keyboard_stale();
      reuse = same_fifo_layout(layout, bound);
    } else {
      reset_fifo_keyboard_session(session);
    }
    if (reuse) {
      lease = FifoKeyboardLease{session.token, session.binding->id};
    } else {
      if (session.binding_counter == std::numeric_limits<std::uint64_t>::max()) return keyboard_stale();
      const std::uint64_t id = ++session.binding_counter;
      VANTRELL_TRY(apply_fifo_keyboard_layout(session.navigation, layout));
      session.active = true;
      session.owner = now;
      session.binding = FifoKeyboardBinding{layout, ticket, id, foreground, epoch, now};
      lease = FifoKeyboardLease{session.token, id};
    }
  }
  if (!check_fifo_preview_ticket(host, ticket)) {
    release_fifo_keyboard(host, lease);
    return keyboard_stale();
  }
  return lease;
}

void release_fifo_keyboard(const Host& host, const FifoKeyboardLease& lease) {
  auto state = lock_host_state(*host.shared);
  NativeSurfaceState* part = native_surface_state(*state);
  if (part == nullptr) return;
  FifoKeyboardSession& session = part->fifo_keyboard;
  if (lease.token == session.token && session.binding && session.binding->id == lease.binding_id &&
      session.binding->epoch == activation_epoch()) {
    reset_fifo_keyboard_session(session);
  }
}

std::optional<FifoKeyboardDelivery> poll_fifo_keyboard(const Host& host) {
  while (true) {
    const platform::Hwnd foreground = current_foreground_window(host);
    std::optional<FifoKeyboardDelivery> delivery;
    {
      auto state = lock_host_state(*host.shared);
      auto r = window_registry(*state);
      NativeSurfaceState* part = native_surface_state(*state);
      if (!r || part == nullptr) return std::nullopt;
      FifoKeyboardSession& session = part->fifo_keyboard;
      (void)keep_binding(*state, *r, session, foreground, activation_epoch(), true);
      FifoKeyboardNavigation& navigation = session.navigation;
      if (!navigation.layout || navigation.layout->suspended || navigation.layout->starting) {
        navigation.queue.clear();
        return std::nullopt;
      }
      std::optional<FifoKeyboardEvent> matched;
      while (auto event = navigation.queue.pop()) {
        if (event->layout_generation == navigation.layout_generation &&
            event->layout_instance == navigation.layout->instance &&
            event->layout_revision == navigation.layout->revision) {
          matched = *event;
          break;
        }
      }
      if (!matched || !session.binding) return std::nullopt;
      delivery = FifoKeyboardDelivery{*matched, session.binding->ticket,
                                      FifoKeyboardLease{session.token, session.binding->id}};
    }
    if (fifo_keyboard_event_is_current(host, *delivery, foreground)) return delivery;
  }
}

bool fifo_keyboard_event_is_current(const Host& host, const FifoKeyboardDelivery& delivery,
                                    platform::Hwnd foreground) {
  {
    auto state = lock_host_state(*host.shared);
    if (routing_missed(*state)) return false;
  }
  const bool ticket_live = fifo_preview_ticket_is_live(host, delivery.ticket);
  const std::uint64_t epoch = activation_epoch();
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  NativeSurfaceState* part = native_surface_state(*state);
  if (!r || part == nullptr) return false;
  FifoKeyboardSession& session = part->fifo_keyboard;
  if (delivery.lease.token != session.token || !session.binding || session.binding->id != delivery.lease.binding_id ||
      session.binding->epoch != epoch) {
    return false;
  }
  if (!keep_binding(*state, *r, session, foreground, epoch, true)) return false;
  if (!ticket_live) {
    reset_fifo_keyboard_session(session);
    return false;
  }
  const FifoKeyboardNavigation& navigation = session.navigation;
  return navigation.layout && !navigation.layout->suspended && !navigation.layout->starting &&
         delivery.event.layout_generation == navigation.layout_generation &&
         delivery.event.layout_instance == navigation.layout->instance &&
         delivery.event.layout_revision == navigation.layout->revision;
}

bool fifo_keyboard_event_is_current(const Host& host, const FifoKeyboardDelivery& delivery) {
  return fifo_keyboard_event_is_current(host, delivery, current_foreground_window(host));
}

bool foreground_left_target(const Host& host) {
  const platform::Hwnd foreground = current_foreground_window(host);
  if (foreground == 0) return false;
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return false;
  const platform::Hwnd target = r->windows.paste_target_window;
  return target != 0 && foreground != target && !is_program_window(r->surfaces, host_desktop_io(host), foreground);
}

}  // namespace vantrell
