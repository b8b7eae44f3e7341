#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_types.h"

// Windows: classes, creation and destruction, the parent and owner trees, Z
// order, rectangles, styles, visibility, properties, subclass chains, the
// foreground / active / focus model and hit testing. Calls that change a
// window deliver the notifications a window procedure expects (style
// changing/changed, position changing/changed, show, activate, destroy) to the
// window's thread.
namespace vantrell::platform {

// Window styles.
inline constexpr std::uint32_t kWsPopup = 0x80000000;
inline constexpr std::uint32_t kWsChild = 0x40000000;
inline constexpr std::uint32_t kWsMinimize = 0x20000000;
inline constexpr std::uint32_t kWsVisible = 0x10000000;
inline constexpr std::uint32_t kWsDisabled = 0x08000000;
inline constexpr std::uint32_t kWsClipSiblings = 0x04000000;
inline constexpr std::uint32_t kWsClipChildren = 0x02000000;
inline constexpr std::uint32_t kWsMaximize = 0x01000000;
inline constexpr std::uint32_t kWsCaption = 0x00C00000;  // title bar and border
inline constexpr std::uint32_t kWsBorder = 0x00800000;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000;
inline constexpr std::uint32_t kWsThickFrame = 0x00040000;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kWsTabStop = 0x00010000;  // on controls: the same bit
inline constexpr std::uint32_t kWsDlgFrame = 0x00400000;
inline constexpr std::uint32_t kWsPopupWindow = kWsPopup | kWsBorder | kWsSysMenu;

// Extended window styles.
inline constexpr std::uint32_t kWsExTopmost = 0x00000008;
inline constexpr std::uint32_t kWsExTransparent = 0x00000020;  // with layered: not hit by the pointer
inline constexpr std::uint32_t kWsExToolWindow = 0x00000080;
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000;
inline constexpr std::uint32_t kWsExLayered = 0x00080000;
inline constexpr std::uint32_t kWsExNoActivate = 0x08000000;

// `get_window_long` / `set_window_long` indices.
inline constexpr std::int32_t kGwlpHwndParent = -8;  // the owner of a top-level window
inline constexpr std::int32_t kGwlId = -12;
inline constexpr std::int32_t kGwlStyle = -16;
inline constexpr std::int32_t kGwlExStyle = -20;
inline constexpr std::int32_t kGwlpUserData = -21;

// `get_window` relations.
inline constexpr std::uint32_t kGwHwndFirst = 0;
inline constexpr std::uint32_t kGwHwndLast = 1;
inline constexpr std::uint32_t kGwHwndNext = 2;  // below in Z order
inline constexpr std::uint32_t kGwHwndPrev = 3;  // above in Z order
inline constexpr std::uint32_t kGwOwner = 4;
inline constexpr std::uint32_t kGwChild = 5;

// `ancestor` kinds.
inline constexpr std::uint32_t kGaParent = 1;
inline constexpr std::uint32_t kGaRoot = 2;       // top of the parent chain
inline constexpr std::uint32_t kGaRootOwner = 3;  // root, then up the owner chain

// `set_window_pos` flags.
inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;
inline constexpr std::uint32_t kSwpNoZOrder = 0x0004;
inline constexpr std::uint32_t kSwpNoRedraw = 0x0008;
inline constexpr std::uint32_t kSwpNoActivate = 0x0010;
inline constexpr std::uint32_t kSwpFrameChanged = 0x0020;
inline constexpr std::uint32_t kSwpShowWindow = 0x0040;
inline constexpr std::uint32_t kSwpHideWindow = 0x0080;
inline constexpr std::uint32_t kSwpNoOwnerZOrder = 0x0200;
inline constexpr std::uint32_t kSwpNoSendChanging = 0x0400;

// `show_window` commands.
inline constexpr std::int32_t kSwHide = 0;
inline constexpr std::int32_t kSwShowNormal = 1;
inline constexpr std::int32_t kSwShowMinimized = 2;
inline constexpr std::int32_t kSwMaximize = 3;
inline constexpr std::int32_t kSwShowNoActivate = 4;
inline constexpr std::int32_t kSwShow = 5;
inline constexpr std::int32_t kSwMinimize = 6;
inline constexpr std::int32_t kSwShowMinNoActive = 7;
inline constexpr std::int32_t kSwShowNa = 8;
inline constexpr std::int32_t kSwRestore = 9;

// Hit-test answers to `kWmNcHitTest`.
inline constexpr std::int64_t kHtTransparent = -1;
inline constexpr std::int64_t kHtNowhere = 0;
inline constexpr std::int64_t kHtClient = 1;
inline constexpr std::int64_t kHtCaption = 2;
// The sizing borders, 10 to 17.
inline constexpr std::int64_t kHtLeft = 10;
inline constexpr std::int64_t kHtRight = 11;
inline constexpr std::int64_t kHtTop = 12;
inline constexpr std::int64_t kHtTopLeft = 13;
inline constexpr std::int64_t kHtTopRight = 14;
inline constexpr std::int64_t kHtBottom = 15;
inline constexpr std::int64_t kHtBottomLeft = 16;
inline constexpr std::int64_t kHtBottomRight = 17;
// A border that does not size the window.
inline constexpr std::int64_t kHtBorder = 18;

// `kWmSysCommand` commands (wParam & 0xFFF0). The low bits of `kScSize`
// name the edge to drag (a kWmsz* value, 0 for the keyboard's choice).
inline constexpr std::uint32_t kScSize = 0xF000;
inline constexpr std::uint32_t kScMove = 0xF010;
inline constexpr std::uint32_t kScMinimize = 0xF020;
inline constexpr std::uint32_t kScMaximize = 0xF030;
inline constexpr std::uint32_t kScClose = 0xF060;
inline constexpr std::uint32_t kScRestore = 0xF120;

// Edges of `kWmSizing`: the sizing hit-test code minus 9.
inline constexpr std::uint32_t kWmszLeft = 1;
inline constexpr std::uint32_t kWmszRight = 2;
inline constexpr std::uint32_t kWmszTop = 3;
inline constexpr std::uint32_t kWmszTopLeft = 4;
inline constexpr std::uint32_t kWmszTopRight = 5;
inline constexpr std::uint32_t kWmszBottom = 6;
inline constexpr std::uint32_t kWmszBottomLeft = 7;
inline constexpr std::uint32_t kWmszBottomRight = 8;

// Thread GUI state flags (`GuiThreadInfo::flags`).
inline constexpr std::uint32_t kGuiCaretBlinking = 0x01;
inline constexpr std::uint32_t kGuiInMoveSize = 0x02;
inline constexpr std::uint32_t kGuiInMenuMode = 0x04;
inline constexpr std::uint32_t kGuiSystemMenuMode = 0x08;
inline constexpr std::uint32_t kGuiPopupMenuMode = 0x10;

// `set_layered_window_attributes` flags.
inline constexpr std::uint32_t kLwaColorKey = 0x1;
inline constexpr std::uint32_t kLwaAlpha = 0x2;

// Window attributes of the desktop compositor.
inline constexpr std::uint32_t kDwmwaNcRenderingPolicy = 2;
inline constexpr std::uint32_t kDwmwaTransitionsForceDisabled = 3;
inline constexpr std::uint32_t kDwmwaExtendedFrameBounds = 9;
inline constexpr std::uint32_t kDwmwaWindowCornerPreference = 33;
inline constexpr std::uint32_t kDwmwaBorderColor = 34;

using WindowProc = std::function<std::int64_t(Hwnd, std::uint32_t, std::uint64_t, std::int64_t)>;
// A subclass procedure; a subclass is identified by this pointer and its id.
using SubclassProc = std::int64_t (*)(Hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                                      std::uint64_t id, std::uint64_t ref_data);
using TimerProc = std::function<void(Hwnd, std::uint64_t id)>;

struct WindowClass {
  std::string name;
  std::uint32_t style = 0;
  WindowProc proc;  // null: every message goes to `def_window_proc`
  // The cursor over the window's client area: 0 for none, else a system
  // cursor id (kIdcCross, ...).
  std::uint32_t cursor = 0;
  // The background brush as a system colour index (kColorWindow, ...); none
  // leaves the background to the window procedure.
  std::optional<int> background_system_color = std::nullopt;
};

// System cursor ids (IDC_*) and colour indices (COLOR_*) a class may name.
inline constexpr std::uint32_t kIdcArrow = 32512;
inline constexpr std::uint32_t kIdcCross = 32515;
inline constexpr int kColorWindow = 5;
// Class styles: redraw the whole window when its width or height changes.
inline constexpr std::uint32_t kCsVredraw = 0x0001;
inline constexpr std::uint32_t kCsHredraw = 0x0002;

// A position or size left to the system.
inline constexpr std::int32_t kCwUseDefault = static_cast<std::int32_t>(0x80000000u);

// What `create_window` takes. `parent` is the parent of a `kWsChild` window,
// the owner of any other window, and `kHwndMessage` for a message-only window.
struct CreateWindowSpec {
  std::uint32_t ex_style = 0;
  std::string class_name;
  std::string title;
  std::uint32_t style = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  Hwnd parent = 0;
  std::int64_t create_param = 0;
};

// Arguments of `kWmNcCalcSize` with wParam 1 (lParam points to it):
// `rects[0]` enters as the proposed window rectangle and leaves as the client
// rectangle, both in the parent's coordinates.
struct NcCalcSizeParams {
  Rect rects[3];
};

// What `kWmWindowPosChanging` and `kWmWindowPosChanged` carry (lParam points
// to it).
struct WindowPos {
  Hwnd hwnd = 0;
  Hwnd insert_after = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  std::uint32_t flags = 0;
};

// What `kWmGetMinMaxInfo` carries (lParam points to it), filled with the
// system's values before the procedure sees it: the maximised size and
// position, and the smallest and largest sizes the user can drag the window
// to.
struct MinMaxInfo {
  Point reserved;
  Point max_size;
  Point max_position;
  Point min_track_size;
  Point max_track_size;
};

// What `kWmStyleChanging` and `kWmStyleChanged` carry (lParam points to it);
// a procedure may change `new_style` while it is changing.
struct StyleChange {
  std::uint32_t old_style = 0;
  std::uint32_t new_style = 0;
};

struct WindowThreadProcess {
  std::uint32_t thread_id = 0;  // 0 when the window does not exist
  std::uint32_t process_id = 0;
};

struct GuiThreadInfo {
  std::uint32_t flags = 0;
  Hwnd active = 0;
  Hwnd focus = 0;
  Hwnd capture = 0;
  Hwnd menu_owner = 0;
  Hwnd move_size = 0;
  Hwnd caret = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The program's module instance; 0 when it cannot be had.
  virtual std::uint64_t module_handle() = 0;
  // False (last error 1410) when a class of that name exists already.
  virtual bool register_class(const WindowClass& window_class) = 0;
  virtual bool unregister_class(std::string_view name) = 0;

  // 0 on failure (the last error says why). "STATIC" is always registered.
  virtual Hwnd create_window(const CreateWindowSpec& spec) = 0;
  // Destroys the window, its children and the windows it owns.
  virtual bool destroy_window(Hwnd window) = 0;
  virtual std::int64_t def_window_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                       std::int64_t lparam) = 0;

  virtual bool is_window(Hwnd window) = 0;
  // Visible itself and every parent visible.
  virtual bool is_window_visible(Hwnd window) = 0;
  virtual bool is_iconic(Hwnd window) = 0;
  virtual bool is_zoomed(Hwnd window) = 0;
  virtual bool is_child(Hwnd parent, Hwnd window) = 0;
  virtual WindowThreadProcess window_thread_process(Hwnd window) = 0;
  virtual std::optional<std::string> class_name(Hwnd window) = 0;
  virtual std::optional<std::string> window_text(Hwnd window) = 0;
  virtual bool set_window_text(Hwnd window, std::string_view text) = 0;

  // The parent of a child window, the owner of a pop-up window, else 0.
  virtual Hwnd parent(Hwnd window) = 0;
  virtual Hwnd get_window(Hwnd window, std::uint32_t relation) = 0;
  virtual Hwnd ancestor(Hwnd window, std::uint32_t kind) = 0;
  // The desktop window (root of every top-level window) and the shell's
  // desktop window (0 when no shell runs).
  virtual Hwnd desktop_window() = 0;
  virtual Hwnd shell_window() = 0;

  // Reads and writes window values by `kGwl*` index. A write returns the
  // previous value; 0 with a non-zero last error means it failed.
  virtual std::int64_t get_window_long(Hwnd window, std::int32_t index) = 0;
  virtual std::int64_t set_window_long(Hwnd window, std::int32_t index, std::int64_t value) = 0;

  // Screen coordinates.
  virtual std::optional<Rect> window_rect(Hwnd window) = 0;
  // Client coordinates: always (0, 0, width, height).
  virtual std::optional<Rect> client_rect(Hwnd window) = 0;
  virtual std::optional<Point> client_to_screen(Hwnd window, Point point) = 0;
  virtual std::optional<Point> screen_to_client(Hwnd window, Point point) = 0;
  virtual bool set_window_pos(Hwnd window, Hwnd insert_after, std::int32_t x, std::int32_t y, std::int32_t cx,
                              std::int32_t cy, std::uint32_t flags) = 0;
  // True when the window was visible before.
  virtual bool show_window(Hwnd window, std::int32_t command) = 0;
  // As `show_window`, without waiting for the window's thread.
  virtual bool show_window_async(Hwnd window, std::int32_t command) = 0;
  // The region outside which the window is neither drawn nor hit, as a
  // union of rectangles in window coordinates: none removes the region (the
  // whole window counts again); an empty list is an empty region (nothing of
  // the window is drawn or hit).
  virtual bool set_window_region(Hwnd window, std::optional<std::vector<Rect>> region) = 0;
  // SetLayeredWindowAttributes: the whole window drawn with `alpha` (with
  // `kLwaAlpha`) and/or without the pixels of `color_key` (with
  // `kLwaColorKey`). Fails (last error 87) unless the window has
  // `kWsExLayered`.
  virtual bool set_layered_window_attributes(Hwnd window, std::uint32_t color_key, std::uint8_t alpha,
                                             std::uint32_t flags) = 0;

  virtual bool set_prop(Hwnd window, std::string_view name, std::uint64_t value) = 0;
  // 0 when absent.
  virtual std::uint64_t get_prop(Hwnd window, std::string_view name) = 0;
  virtual std::uint64_t remove_prop(Hwnd window, std::string_view name) = 0;

  // Subclass chains: the most recently installed subclass sees a message
  // first; `def_subclass_proc` passes it to the next one, and after the last
  // to the window procedure. Installing an installed (proc, id) updates its
  // reference data.
  // Replaces the window's procedure (SetWindowLongPtrW with GWLP_WNDPROC)
  // and answers the one it replaced (null: the default procedure), which the
  // new one passes unanswered messages to by calling it (CallWindowProcW).
  // Null as well when the window does not exist or belongs to another
  // process.
  virtual WindowProc set_window_proc(Hwnd window, WindowProc proc) = 0;
  // Releases the calling thread's mouse capture (ReleaseCapture).
  virtual bool release_capture() = 0;
  virtual bool set_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id, std::uint64_t ref_data) = 0;
  virtual std::optional<std::uint64_t> get_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) = 0;
  virtual bool remove_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) = 0;
  virtual std::int64_t def_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam) = 0;

  // Foreground, activation and focus.
  virtual Hwnd foreground_window() = 0;
  // May be refused (false) or take effect later, as the desktop decides.
  virtual bool set_foreground_window(Hwnd window) = 0;
  // For the calling thread; return the previous window.
  virtual Hwnd set_active_window(Hwnd window) = 0;
  virtual Hwnd set_focus(Hwnd window) = 0;
  virtual Hwnd active_window() = 0;
  virtual Hwnd focus_window() = 0;
  // Thread 0 means the thread of the foreground window.
  virtual std::optional<GuiThreadInfo> gui_thread_info(std::uint32_t thread_id) = 0;

  // The deepest visible window under the point, by Z order; message-only,
  // hidden, minimised and click-through layered windows are never hit.
  virtual Hwnd window_from_point(Point point) = 0;
  // Top-level windows, top of the Z order first; message-only windows are
  // not enumerated.
  virtual std::vector<Hwnd> enum_windows() = 0;
  virtual std::vector<Hwnd> enum_child_windows(Hwnd parent) = 0;
  // The first top-level window with that class and title (either empty:
  // any); message-only windows included when `parent` is `kHwndMessage`.
  virtual Hwnd find_window(Hwnd parent, std::string_view class_name, std::string_view title) = 0;

  // Timers post `kWmTimer` (wParam = id) to the window, or call the procedure
  // when one is given. Returns the id, 0 on failure.
  virtual std::uint64_t set_timer(Hwnd window, std::uint64_t id, std::uint32_t interval_ms, TimerProc proc) = 0;
  virtual bool kill_timer(Hwnd window, std::uint64_t id) = 0;

  // Compositor attributes: the result is 0 (S_OK) or an error code.
  virtual std::int32_t dwm_set_attribute(Hwnd window, std::uint32_t attribute, std::uint32_t value) = 0;
  // The frame without the invisible resize borders, in screen coordinates.
  virtual std::optional<Rect> dwm_extended_frame_bounds(Hwnd window) = 0;
};

}  // namespace vantrell::platform
