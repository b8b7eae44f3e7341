#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/sim/sim_desktop.h"

// The bridge between the simulated desktop and the X11 session the program
// runs in. It is one more driver of the simulation, beside the control
// socket: what happens on the real desktop (copies, the active window, key
// presses) is fed into the simulation, and what the program does to the
// simulated windows of real programs (placing data on the clipboard, sending
// paste keys, registering hotkeys) is carried out on the real desktop. The
// core and the UI see only the simulated desktop.
//
// One thread of its own owns the X connection; it never holds the
// simulation's locks while it waits on the X server.
namespace vantrell::platform::x11 {

struct BridgeOptions {
  // The display to open; empty: $DISPLAY.
  std::string display;
  // How long one step of a selection transfer may take (the owner's answer,
  // each INCR chunk) before the transfer is given up.
  std::chrono::milliseconds transfer_step_timeout{1000};
  // The longest a whole transfer of one target may take.
  std::chrono::milliseconds transfer_timeout{5000};
  // Data above this size is served in INCR chunks of this size.
  std::size_t incr_chunk_bytes = 256 * 1024;
  // How long a paste waits for the real window to become active.
  std::chrono::milliseconds activation_timeout{500};
  // Mirror the active window of the real desktop into the simulation.
  bool mirror_windows = true;
  // Feed the user's raw keys, buttons and wheel to the low-level hooks.
  bool raw_input = true;
};

// What the bridge did, for tests and the log.
struct BridgeStats {
  std::uint64_t captures = 0;         // copies fed into the simulated clipboard
  std::uint64_t skipped_captures = 0; // copies given up (see the log)
  std::uint64_t ownerships = 0;       // times the program's content was offered on CLIPBOARD
  std::uint64_t served = 0;           // selection requests answered with data
  std::vector<std::string> skip_reasons;  // the latest reasons, oldest first (at most 32)
};

class Bridge {
 public:
  // Opens the display and starts the bridge on the desktop: the desktop's
  // clipboard, input and hotkey services are replaced by ones that carry
  // the program's own actions to the real desktop. Call before the desktop
  // is handed to the host.
  static Result<std::unique_ptr<Bridge>> start(sim::SimDesktop& desktop, BridgeOptions options = {});
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  BridgeStats stats() const;
  // Waits until the bridge has handled everything the X server and the
  // program sent it so far (bounded); false on time-out.
  bool settle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  struct State;

 private:
  explicit Bridge(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Whether the program should drive the real desktop: VANTRELL_DESKTOP says
// "x11" or "sim"; unset, the real desktop when `display` is set and the X
// server answers. `sim_only` (the test instance, a control socket, tests)
// makes the default the simulation.
bool wants_x11_desktop(std::optional<std::string_view> desktop_choice, std::optional<std::string_view> display,
                       bool sim_only);

}  // namespace vantrell::platform::x11
