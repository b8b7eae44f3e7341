#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/host/host.h"
#include "core/input/routed_input.h"
#include "core/json/json_value.h"
#include "core/paste/host/paste_road.h"
#include "core/paste/paste_target.h"
#include "core/records/clip_record.h"
#include "platform/desktop_types.h"

// The quick-paste overlay as the core keeps it: the view state the UI draws
// from, the fields of the session that is open, and the services of the
// window and surface subsystems it calls. One part of the host state, used
// under the host lock.
namespace vantrell {

// The monitor an overlay or toast was placed on.
struct MonitorRecord {
  double work_left = 0;
  double work_top = 0;
  double work_width = 0;
  double work_height = 0;
  double scale_x = 1;
  double scale_y = 1;
};

// The overlay layout the window subsystem computes.
struct OverlayPlacement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t anchor_x = 0;
  std::int32_t anchor_y = 0;
  std::int32_t panel_width = 0;
  std::int32_t panel_height = 0;
  std::int32_t preview_width = 0;
  std::int32_t cluster_gap = 0;
  std::int32_t cluster_offset_left = 0;
  std::int32_t cluster_offset_top = 0;
  bool preview_on_left = false;
  MonitorRecord monitor;

  friend bool operator==(const OverlayPlacement&, const OverlayPlacement&) = default;
};

// Screen pixels.
struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// An alternative action chosen for one candidate.
struct ArmedQuickPasteAction {
  std::string item_id;
  std::string kind;
  std::optional<std::string> pin_provider;
  std::optional<std::string> open_target_kind;
  std::optional<std::string> open_target_value;
};

// What one item of the items array was built from.
struct CandidateSignature {
  std::string id;
  bool is_top = false;
  ClipKind kind = ClipKind::TextClipItem;
  std::optional<std::string> title;
  std::optional<std::string> storage_revision;
  UtcDateTime create_time;
  UtcDateTime update_time;
  std::string content_hash;
  friend bool operator==(const CandidateSignature&, const CandidateSignature&) = default;
};

struct SelectionMemory {
  SteadyTime closed_at{};
  std::int32_t index = 0;
  std::int32_t session_revision = 0;
};

// The armed item, the record and the session values the native quick-paste
// action executor gets.
struct NativeQuickPasteActionCall {
  ArmedQuickPasteAction armed;
  ClipRecord record;
  std::optional<PasteTarget> target;
  std::int32_t source = 0;
  std::uint64_t fifo_generation = 0;
  std::int32_t session_revision = 0;
  std::uint64_t generation = 0;
  std::uint64_t trigger_serial = 0;
};

struct QuickPasteInputSession;

// What the history window's hide policy decided: the action (0 none, 2 the
// one a deferred deactivation applies), the kind of hiding, and why.
struct HidePolicyVerdict {
  std::uint8_t action = 0;
  std::uint8_t hide_kind = 0;
  std::string label;
  std::vector<std::string> reasons;
};

// The facts of a deactivation of the history window that the policy reads
// beside the window facts.
struct DeactivationFacts {
  std::uint8_t dismiss_behavior = 2;  // 0 hide, 1 fold, 2 edge-hide
  bool shown = false;
  bool deferral = false;
  bool deferral_allowed = false;
  bool busy = false;
  bool keep_open = false;
};

// Services of the window, surface and request subsystems. An empty member is
// a service that is absent: its caller takes the stated default.
struct QuickPasteServices {
  // The overlay layout for the item count at the anchor on the monitor,
  // with the position setting (none: the routing tick reveals the overlay
  // once its animation deadline passed).
  std::function<std::optional<OverlayPlacement>(std::size_t count, platform::Point anchor,
                                                const MonitorRecord& monitor, std::string_view location)>
      layout_overlay;
  // The system's text scale factor; 1.0 when absent.
  std::function<double()> text_scale_factor;
  // The overlay window's rectangle as the system knows it.
  std::function<std::optional<ScreenRect>()> overlay_rect;
  // Two flags: Snipaste- and PixPin-compatible pin tools available.
  std::function<std::pair<bool, bool>()> pin_tools_available;
  // The paste settings without a settle delay.
  std::function<PasteRequest(const Host&)> paste_request;
  // Pastes the record, checking the guard before each input step; empty:
  // the paste road without the guard's checks in between.
  std::function<Status(const Host&, const ClipRecord&, const PasteRequest&, const PasteTarget&,
                       const std::shared_ptr<QuickPasteInputSession>&)>
      paste_record_with_guard;
  std::function<Status(const Host&, const NativeQuickPasteActionCall&)> run_native_action;
  std::function<void(const Host&, std::int32_t row_action)> run_highlighted_row_action;
  std::function<json::Value(const Host&, const json::Value& request)> run_row_action;
  // The hide, fold or edge-hide of the history window after a paste.
  std::function<void(const Host&)> apply_dismiss_behavior_after_paste;
  std::function<void(platform::Hwnd window, bool on)> set_window_click_through;
  std::function<void(platform::Hwnd window)> hide_overlay_window;
  // Named requests ("clip.items.delete", "clip.items.paste"); the host's
  // request handlers when empty.
  std::function<Result<json::Value>(const Host&, std::string_view method, const json::Value& params,
                                    const std::optional<PasteTarget>& target)>
      call_request;
  // The window another program's input goes to, for the copy toast.
  std::function<Result<PasteTarget>(const Host&)> current_external_target;
  std::function<void(const Host&)> show_clipboard_window;
  std::function<void(const Host&, std::string_view session_id)> remove_menu_session;
  // Refreshes the window facts and lets the history window's hide policy
  // react to the trigger (3 foreground); nothing when absent.
  std::function<void(const Host&, std::uint8_t trigger)> apply_hide_policy;
  std::function<void(platform::Hwnd window)> queue_window_thumbnail_refresh;
  // The history window's hide policy and its application, both under the
  // held host lock (they must not take it).
  std::function<HidePolicyVerdict(HostState&, std::uint8_t trigger, const DeactivationFacts* facts)> hide_policy;
  std::function<void(HostState&, const HidePolicyVerdict&, std::uint8_t trigger)> apply_window_state_event;
  std::function<void(const Host&)> refresh_window_facts;
  // 0 not busy, 1 busy, 2 cannot tell (its registry was locked).
  std::function<std::uint8_t(platform::Hwnd window)> subclassed_window_busy;
  std::function<bool(const Host&, platform::Point)> pointer_over_clipboard_window;
  std::function<void(const Host&, bool inside)> update_clipboard_pointer_state;
  std::function<bool(platform::Hwnd window)> hover_preview_visible;
  // Saves a host window's geometry (device-independent) with its physical
  // left and top under the key.
  std::function<void(const Host&, std::string_view key, double left, double top, double width, double height,
                     std::int32_t physical_left, std::int32_t physical_top)>
      save_window_geometry;
  // Asks the screen-pin tool ("snipaste", "pixpin") to pin the clipboard.
  std::function<TextResult(const Host&, std::string_view tool)> pin_clipboard_image;
  // Runs a verb line with a paste target (the repeated-V gesture).
  std::function<Result<json::Value>(const Host&, std::string_view line, platform::Hwnd paste_target)> run_verb;
};

struct QuickPasteState {
  // View state.
  bool visible = false;
  std::vector<ClipRecord> candidates;
  std::shared_ptr<const json::Array> items_cache;
  std::vector<CandidateSignature> items_signatures;
  std::int32_t active_index = 0;
  std::int32_t state_revision = 0;
  std::int32_t session_revision = 0;
  std::uint8_t trigger_kind = 0;  // 0 X1, 1 X2, 2 the Alt-key mode
  std::optional<platform::Point> cursor_anchor;
  std::optional<OverlayPlacement> placement;
  bool revealed = false;        // first re-placement flag
  bool reveal_pending = false;  // second re-placement flag
  double scale = 0.0;
  std::optional<SteadyTime> animation_deadline;
  std::optional<ScreenRect> remembered_rect;
  std::pair<bool, bool> pin_tools{false, false};
  std::optional<SelectionMemory> selection_memory;
  std::optional<ArmedQuickPasteAction> armed;
  std::optional<ScreenRect> content_rect;

  // Session.
  std::uint64_t generation = 0;
  std::uint64_t session_serial = 0;
  std::optional<platform::Hwnd> paste_target_window;
  std::optional<Result<PasteTarget>> target_check;
  std::int32_t source = 0;  // 0 the newest history items, 1 the sequential paste queue
  std::uint64_t source_fifo_generation = 0;
  std::optional<SteadyTime> opened_at;
  std::optional<SteadyTime> shown_at;
  bool commit_running = false;
  bool sequential_mode = false;
  std::int32_t step = 0;

  // Foreground tracking.
  platform::Hwnd last_foreground_window = 0;
  bool foreground_is_own = false;
  std::int64_t last_foreground_event_ms = 0;

  // The last text typed by the overlay or the toast.
  std::optional<std::string> last_simulated_text;

  // The host lock's slow-hold count at the last input gap report.
  std::uint64_t reported_slow_holds = 0;

  // Runs one routing tick at a time.
  std::shared_ptr<std::atomic<bool>> tick_guard = std::make_shared<std::atomic<bool>>(false);

  std::shared_ptr<const QuickPasteServices> services = std::make_shared<const QuickPasteServices>();
};

// The part, or null when the host was built without it.
inline QuickPasteState* quick_paste_state(HostState& state) { return state.parts.find<QuickPasteState>(); }

// Installs the services (the native host service and tests do).
void set_quick_paste_services(const Host& host, QuickPasteServices services);
std::shared_ptr<const QuickPasteServices> quick_paste_services(const Host& host);

}  // namespace vantrell
