#pragma once

#include <cstdint>

#include "core/host/host.h"
#include "core/windows/host/hide_policy_types.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// Showing, hiding, folding and tucking the history window. Each operation
// changes the registry's facts under the host lock and queues the surface
// commands the UI carries out; a show remembers the window that was in front
// as the paste target.
namespace vantrell {

// Shows the window (unfolded, untucked) and remembers the paste target: the
// given one with `use_target`, else the window in front, unless it never
// activates or is one of the program's own. With `only_if_shown` a hidden
// window stays hidden and is only unfolded.
void show_clipboard_window(const Host& host, bool only_if_shown, bool use_target, platform::Hwnd target);

// The show/hide toggle: shows a hidden, folded or inactive window (true);
// otherwise folds (dismiss behaviour "fold" or `fold_instead`) or hides it.
bool toggle_clipboard_window(const Host& host, bool fold_instead, bool only_if_shown, bool use_target,
                             platform::Hwnd target);

// Applies a hide-policy verdict.
void apply_window_event(const Host& host, const HidePolicyVerdict& verdict, std::uint8_t trigger);
void apply_window_state_event(WindowRegistry& r, const HidePolicyVerdict& verdict, std::uint8_t trigger,
                              std::int64_t now_ms, SteadyTime now);

// The no-focus facts after a show, and dropping them when the setting goes
// off.
void apply_no_focus_on_show(const Host& host);
void clear_no_focus_state(const Host& host);

// The two steps of tucking or untucking: a change in between (a move, a
// drag, a popup, a fold) makes the commit fail.
struct EdgeTransition {
  bool started = false;
  std::uint64_t token = 0;
};
EdgeTransition begin_edge_transition(const Host& host, bool expected_edge_hidden);
bool commit_edge_transition(const Host& host, std::uint64_t token, bool expected_edge_hidden);

}  // namespace vantrell
