#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/native/native_thread_state.h"

// The layer through which the program reaches the desktop window behind a UI
// window: handle resolution (refusing windows of other threads), extended
// styles, placement, focus, hiding and the main window's temporary topmost
// layer. Every function runs on the UI thread that owns the window, with the
// thread's services bound (native_platform.h). Texts are bilingual unless
// marked English only.
namespace vantrell::ui {

class Window;

// The native window subclass (dispatcher and style policy) and the overlay
// frame / main window layer subclass.
inline constexpr std::uint64_t kNativeSubclassId = 0xBC01;
inline constexpr std::uint64_t kOverlaySubclassId = 0xBC02;
// The reference data of the native window subclass: tool window activatable
// (0), tool window no-activate (1), dispatcher only (2).
inline constexpr std::uint64_t kSubclassDispatcherOnly = 2;
// The main window layer's timer id.
inline constexpr std::uint64_t kMainWindowLayerTimer = 0xBC02;

struct NativeWindowMetrics {
  double scale = 1;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t client_width = 0;
  std::int32_t client_height = 0;
};

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct ClientSize {
  double width = 0;
  double height = 0;
};

// The handle of a UI window, refused unless it belongs to this thread and
// process.
std::expected<Hwnd, std::string> native_window_hwnd(const Window& window);
// The same check for a raw handle (0 counts as no window handle).
std::expected<Hwnd, std::string> resolve_native_window(Hwnd raw);

std::expected<NativeWindowMetrics, std::string> native_window_metrics(Hwnd window);
// A rectangle in the window's device-independent client coordinates as a
// screen rectangle; none for an empty or inverted rectangle.
std::optional<ScreenRect> native_screen_rect(Hwnd window, float scale, float x, float y, float width,
                                             float height);
std::optional<ScreenRect> native_screen_rect(const Window& window, float x, float y, float width, float height);

NativeResult set_native_no_activate(Hwnd window, bool no_activate);
NativeResult make_native_tool_window(Hwnd window);
NativeResult remove_native_overlay_frame(Hwnd window);
// Moves and/or sizes the window; the size is the client size in
// device-independent pixels, the frame is added.
NativeResult place_native_window(Hwnd window, std::optional<ScreenPosition> position,
                                 std::optional<ClientSize> size);
NativeResult focus_native_window(Hwnd window);
NativeResult hide_native_window(Hwnd window);
// Raises the window into the topmost band, optionally activating and
// focusing it.
NativeResult raise_native_window(Hwnd window, bool activate, bool focus);
// Takes the main window out of its presented topmost layer.
NativeResult restore_main_window_layer(Hwnd window);
std::int64_t main_window_layer_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                             std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data);
std::int64_t overlay_frame_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data);

// Bilingual messages shared by the glue.
std::string not_owned_text();
std::string client_size_text();

}  // namespace vantrell::ui
