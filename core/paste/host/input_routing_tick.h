#pragma once

#include <atomic>
#include <memory>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/input/routed_input.h"

// The host-side pump of what the low-level hooks leave behind: menu
// sessions to remove, routed quick-paste actions, the overlay's time-out and
// delayed reveal, the Alt-key release, a completed typed trigger and the
// two housekeeping steps of the hooks. One tick of a host runs at a time.
namespace vantrell {

inline constexpr auto kQuickPasteOverlayTimeout = std::chrono::seconds(120);

// One tick. A tick already running for this host makes the call return at
// once; whether this call ran.
bool run_input_routing_tick(const Host& host);

// Whether the service loop should run a tick now.
bool input_routing_pending(const Host& host);

// The shortcut menu disarm for one routed request: with Alt or Win still
// held, a tagged Ctrl tap keeps the target's menu bar from opening.
void disarm_quick_paste_shortcut_menu(const Host& host, const RoutedQuickPasteRequest& request);
Status default_shortcut_menu_disarm(const Host& host, platform::Hwnd target);

// The service loop: a tick whenever routing work is pending, else a wait on
// the hooks' wake-up for at most `idle`; until `stop` is set.
void run_input_routing_loop(const Host& host, std::shared_ptr<std::atomic<bool>> stop);

}  // namespace vantrell
