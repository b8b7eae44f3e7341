#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/window_system.h"

// Whether the history window goes away, folds, tucks or changes its fake
// focus, and where a key goes while it holds the fake focus: one pure
// decision over facts the callers gather under the host lock. Every
// decision carries the rule labels it passed and the deciding rule's text,
// for diagnostics.
namespace vantrell {

enum class HideTrigger : std::uint8_t {
  Poll = 0,
  Pointer = 1,
  Outside = 2,
  Foreground = 3,
  Deactivated = 4,
  User = 5,
  Shown = 6,
  Hidden = 7,
  Key = 8,
};

enum class DismissMode : std::uint8_t { Hide = 0, Fold = 1, Edge = 2 };

struct HidePolicyInput {
  std::int64_t grace_until_ms = 0;
  std::int64_t deactivate_grace_until_ms = 0;
  DismissMode mode = DismissMode::Edge;
  bool visible = false;
  bool pinned = false;
  bool pointer_inside = false;
  bool fake_focus = false;
  bool no_focus_session = false;
  bool no_focus_mode = false;
  bool popup_layer_open = false;
  bool collapsed = false;
  bool layout_busy = false;
  bool ignore_expand = false;
  bool move_active = false;
  bool still_active = false;
  bool foreground_is_host = false;
  bool edge_dockable = false;
  bool edge_still_visible = false;
  bool floating_layer_open = false;
  bool front_end_ready = false;
  // Key trigger only.
  bool modifier_down = false;
  bool digit_key = false;
  bool esc_key = false;
  bool nav_key = false;
  bool host_dialog_open = false;
  bool host_edit_focused = false;
};

inline constexpr std::uint8_t kFakeFocusKeep = 0;
inline constexpr std::uint8_t kFakeFocusSet = 1;
inline constexpr std::uint8_t kFakeFocusClear = 2;

inline constexpr std::uint8_t kWindowActionNone = 0;
inline constexpr std::uint8_t kWindowActionHide = 1;
inline constexpr std::uint8_t kWindowActionFold = 2;
inline constexpr std::uint8_t kWindowActionExpand = 3;
inline constexpr std::uint8_t kWindowActionTuck = 4;

inline constexpr std::uint8_t kKeyNotAKey = 0;
inline constexpr std::uint8_t kKeyPass = 1;
inline constexpr std::uint8_t kKeyDigit = 2;
inline constexpr std::uint8_t kKeyNavigation = 3;
inline constexpr std::uint8_t kKeyEsc = 4;

struct HidePolicyDecision {
  std::vector<std::string> trace;
  std::string explanation;
  bool ignore_expand = false;
  std::uint8_t fake_focus_action = kFakeFocusKeep;
  std::uint8_t window_action = kWindowActionNone;
  std::uint8_t key_verdict = kKeyNotAKey;
};

// Deadlines hold while `now_ms` is before them.
HidePolicyDecision hide_policy_apply(HideTrigger trigger, const HidePolicyInput& input, std::int64_t now_ms);
// The same at the system clock's current Unix milliseconds.
HidePolicyDecision hide_policy_apply_now(HideTrigger trigger, const HidePolicyInput& input);

// The point lies on the window's extended frame (else its rectangle) and the
// window under it shares its root.
bool point_in_window(platform::WindowSystem& windows, platform::Point point, platform::Hwnd window);
// The top-level window under the point is a visible popup that `window`
// owns, in the same process.
bool point_over_owned_popup(platform::WindowSystem& windows, platform::Point point, platform::Hwnd window);

// Links an owner window to its native hover preview until the owner is
// destroyed; called on the owner's UI thread.
std::expected<void, std::string> bind_hover_preview(platform::WindowSystem& windows, platform::Processes& processes,
                                                    std::uint32_t current_thread_id, platform::Hwnd owner,
                                                    platform::Hwnd preview);
// The owner's linked preview is shown, is its own and is not the owner.
bool hover_preview_visible(platform::WindowSystem& windows, platform::Processes& processes, platform::Hwnd owner);

}  // namespace vantrell
