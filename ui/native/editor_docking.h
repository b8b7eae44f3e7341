#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "platform/desktop_types.h"
#include "ui/native/native_thread_state.h"

// A docked window (the item editor, the LAN companion) glued to the right
// edge of its companion (the clipboard window): same top and height, its
// width between a minimum and a preferred width, following every move, size,
// show, hide and DPI change of the companion. Docking may shift the
// companion left once to make room and gives it its place back when the
// docked window goes, unless the user moved it meanwhile. Works on visible
// frames (the compositor's extended frame bounds). English texts only.
namespace vantrell::ui {

inline constexpr std::uint64_t kDockingSubclassId = 0x434C4544;
inline constexpr std::uint32_t kEditorDockingLayoutMessage = 0x8139;
inline constexpr std::uint32_t kCompanionRestoreMessage = 0x813A;

struct FrameGeometry {
  platform::Rect window;
  platform::Rect visible;
};

// The window rectangle and the visible frame (cached insets when the frame
// cannot be read now, e.g. while hidden).
std::expected<FrameGeometry, std::string> window_frame_geometry(Hwnd window);
std::expected<platform::Rect, std::string> companion_work_area(Hwnd companion);
void forget_frame_insets(Hwnd window);

struct DockedRect {
  std::int32_t companion_x = 0;
  std::int32_t docked_x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const DockedRect&, const DockedRect&) = default;
};

// Pure placement in pixels from the companion's visible rectangle (as left,
// top, right, bottom), the preferred and minimum widths and the work area.
DockedRect dock_editor_rect(platform::Rect companion_visible, std::int32_t preferred_px, std::int32_t minimum_px,
                            std::int32_t work_left, std::int32_t work_width, bool may_shift);

NativeResult dock_editor_window(Hwnd docked, Hwnd companion, double minimum_width);
NativeResult layout_docked_editor(Hwnd docked, std::uint64_t token);
void undock_editor_window(Hwnd docked, std::uint64_t token, bool restore_companion);
void request_docked_layout(Hwnd docked, std::uint64_t token);
// The dock token of a docked window; 0 when it is not docked.
std::uint64_t editor_dock_token(Hwnd docked);

std::int64_t editor_docking_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                          std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data);

}  // namespace vantrell::ui
