#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/surfaces/fifo_keyboard_navigation.h"
#include "core/surfaces/host/fifo_preview_ticket.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// The paste-queue preview's keyboard session: the preview binds it with its
// ticket and focus layout, the hook feeds it keys, the preview polls the
// events, and the session expires as soon as the keyboard could be meant
// for anything else. An expired session is not bound again under the same
// popup session.
namespace vantrell {

inline constexpr std::string_view kFifoKeyboardStaleMessage = "连续粘贴键盘会话已失效，请重新打开预览。";

// The host facts a binding is made against.
struct FifoOwnerSnapshot {
  platform::Hwnd session_window = 0;
  std::uint64_t show_count = 0;
  std::uint64_t reset_count = 0;
  std::uint64_t session_id = 0;
  platform::Hwnd clipboard_window = 0;
  std::uint64_t fifo_generation = 0;
  std::uint64_t drop_count = 0;
  platform::Hwnd target_window = 0;
  // The first six, which make the owner.
  bool same_owner(const FifoOwnerSnapshot& o) const {
    return session_window == o.session_window && show_count == o.show_count && reset_count == o.reset_count &&
           session_id == o.session_id && clipboard_window == o.clipboard_window &&
           fifo_generation == o.fifo_generation;
  }
  friend bool operator==(const FifoOwnerSnapshot&, const FifoOwnerSnapshot&) = default;
};

struct FifoKeyboardToken {};

struct FifoKeyboardBinding {
  FifoKeyboardLayout layout;
  FifoPreviewTicket ticket;
  std::uint64_t id = 0;
  platform::Hwnd foreground = 0;
  std::uint64_t epoch = 0;
  FifoOwnerSnapshot snapshot;
};

struct FifoKeyboardSession {
  bool active = false;
  FifoOwnerSnapshot owner;
  FifoKeyboardNavigation navigation = create_fifo_keyboard_navigation();
  std::optional<FifoKeyboardBinding> binding;
  std::shared_ptr<const FifoKeyboardToken> token = std::make_shared<const FifoKeyboardToken>();
  std::uint64_t binding_counter = 0;
};

struct FifoKeyboardLease {
  std::shared_ptr<const FifoKeyboardToken> token;
  std::uint64_t binding_id = 0;
};

struct FifoKeyboardDelivery {
  FifoKeyboardEvent event;
  FifoPreviewTicket ticket;
  FifoKeyboardLease lease;
};

// Drops the binding and the layout; `active` and the owner stay.
void reset_fifo_keyboard_session(FifoKeyboardSession& session);

// The host's current values, under the host lock.
FifoOwnerSnapshot current_fifo_snapshot(HostState& state, const WindowRegistry& r);

// The popup session belongs to the history window and the session is bound
// under it: context-menu keys are not the popup's then.
bool fifo_keyboard_owner_current(HostState& state, const WindowRegistry& r);

// Resets a binding that no longer holds for the foreground window; whether
// one is left that is live (the hook's eligibility).
bool fifo_binding_live(HostState& state, const WindowRegistry& r, FifoKeyboardSession& session,
                       platform::Hwnd foreground, std::uint64_t epoch);

Result<FifoKeyboardLease> bind_fifo_keyboard(const Host& host, const FifoPreviewTicket& ticket,
                                             const FifoKeyboardLayout& layout);
void release_fifo_keyboard(const Host& host, const FifoKeyboardLease& lease);
std::optional<FifoKeyboardDelivery> poll_fifo_keyboard(const Host& host);
bool fifo_keyboard_event_is_current(const Host& host, const FifoKeyboardDelivery& delivery,
                                    platform::Hwnd foreground);
bool fifo_keyboard_event_is_current(const Host& host, const FifoKeyboardDelivery& delivery);
// The foreground moved to another program than the target.
bool foreground_left_target(const Host& host);

}  // namespace vantrell
