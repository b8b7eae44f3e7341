#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <expected>
#include "platform/desktop_types.h"

// The per-thread registries of the window glue, keyed by window handle. Each
// access is a short borrow: nothing here is held across a call that can send
// messages (steps, the move loop, DefSubclassProc).
namespace vantrell::ui {

using platform::Hwnd;

// Success, or the error text of a native window operation.
using NativeResult = std::expected<void, std::string>;

// Whether the state a step or an error was requested under still holds.
struct NativeOwnerNode {
  std::shared_ptr<const NativeOwnerNode> parent;
  std::function<bool()> condition;
};
using NativeOwner = std::shared_ptr<const NativeOwnerNode>;

// A one-shot native operation queued on a window; it gets the window handle
// and returns success or an error text.
using NativeStep = std::move_only_function<NativeResult(Hwnd)>;

struct DispatchEntry {
  std::deque<std::pair<NativeStep, NativeOwner>> steps;
  std::deque<std::pair<std::string, NativeOwner>> errors;
  bool posted = false;
  bool draining = false;
};

struct CaptionRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct CaptionRegion {
  bool enabled = false;
  CaptionRect caption;
  std::vector<CaptionRect> holes;
  std::int32_t client_width = 0;
  std::int32_t client_height = 0;
  std::uint32_t dpi = 0;
  bool valid = false;
};

struct ClipboardMoveStyle {
  std::uint64_t token = 0;
  std::uint64_t hold_count = 0;
  bool resizable = false;
  bool moving = false;
};

struct FrameInsets {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint32_t dpi = 96;
};

struct EditorDock {
  Hwnd docked = 0;
  Hwnd companion = 0;
  std::uint64_t token = 0;
  double width = 1;
  double minimum_width = 1;
  platform::Rect docked_companion_rect;  // as left, top, right, bottom
  std::int32_t origin_saved = 0;
  platform::Rect companion_origin;
  bool follow = false;
  bool posted = false;
  bool busy = false;
  bool raise = false;
  bool may_shift_companion = false;
};

struct CompanionRestore {
  platform::Rect origin;
  platform::Rect docked_companion_rect;
  std::uint64_t token = 0;
};

struct NativeThreadState {
  NativeOwner current_owner;
  std::map<Hwnd, DispatchEntry> dispatch;
  std::map<Hwnd, CaptionRegion> captions;
  std::map<Hwnd, ClipboardMoveStyle> move_styles;
  std::uint64_t move_style_counter = 0;
  std::set<Hwnd> resize_set;
  std::map<Hwnd, double> minimum_client_heights;
  bool hit_test_passthrough = false;
  std::map<Hwnd, std::vector<platform::Rect>> popup_input_regions;
  std::map<Hwnd, FrameInsets> frame_insets;
  std::map<Hwnd, EditorDock> docks;
  std::uint64_t dock_counter = 0;
  std::map<Hwnd, CompanionRestore> companion_restores;
};

NativeThreadState& native_thread_state();

// Next value of a per-thread counter, skipping 0.
inline std::uint64_t next_token(std::uint64_t& counter) {
  ++counter;
  if (counter == 0) ++counter;
  return counter;
}

}  // namespace vantrell::ui
