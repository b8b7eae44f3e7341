#include "core/input/screen_color_pick_overlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "core/host/runtime_modes.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

using platform::GdiHandle;
using platform::Hwnd;
using platform::Point;
using platform::Rect;

constexpr std::int32_t kMagnifierWidth = 456;
constexpr std::int32_t kMagnifierHeight = 552;
constexpr std::int64_t kLargestScreenSide = 65'536;
constexpr std::int64_t kLargestScreenPixels = 268'435'456;
constexpr auto kPickLimit = std::chrono::seconds(60);
constexpr auto kActivationLimit = std::chrono::seconds(2);
constexpr std::uint32_t kIdleWaitMs = 50;
constexpr std::int32_t kGrid = 11;

// Messages this window handles that the platform header does not name.
constexpr std::uint32_t kWmEraseBkgnd = 0x0014;    // reported done: the screenshot covers everything
constexpr std::uint32_t kWmActivateApp = 0x001C;  // wParam 0: the program lost the foreground
constexpr platform::ColorRef kBlack = 0x000000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kPanelGrey = 0x1C1C1C;

struct PickerState {
  const platform::Desktop* desktop = nullptr;
  Rect screen;  // the virtual screen in screen coordinates
  GdiHandle screenshot_dc = 0;
  platform::DibSection screenshot;
  GdiHandle screenshot_previous = 0;
  GdiHandle magnifier_dc = 0;
  GdiHandle magnifier_bitmap = 0;
  GdiHandle magnifier_previous = 0;
  GdiHandle font = 0;
  std::int32_t font_height = 0;
  std::optional<Point> pointer;
  double scale = 1.0;
  Rect panel;
  bool panel_drawn = false;
  Rect damaged;
  bool left_pressed = false;
  bool right_pressed = false;
  bool was_active = false;
  bool closed = false;
  bool closed_by_user = false;
  std::optional<PickedColor> picked;

  std::int32_t width() const { return screen.width(); }
  std::int32_t height() const { return screen.height(); }
};

Rect united(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool overlaps(Rect a, Rect b) {
  return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double monitor_scale(const platform::Desktop& desktop, Point screen_point) {
  platform::Monitors& monitors = *desktop.monitors;
  const auto dpi = monitors.dpi_for_monitor(monitors.monitor_from_point(screen_point, platform::kMonitorDefaultToNearest));
  if (!dpi || *dpi == 0) return 1.0;
  return std::clamp(static_cast<double>(*dpi) / 96.0, 1.0, 4.0);
}

PickedColor pixel_at(const PickerState& state, Point p) {
  const std::uint8_t* px = state.screenshot.pixels + (static_cast<std::size_t>(p.y) * state.width() + p.x) * 4;
  return PickedColor{px[2], px[1], px[0]};
}

void ensure_font(PickerState& state) {
  const std::int32_t height = static_cast<std::int32_t>(std::lround(16 * state.scale));
  if (state.font != 0 && state.font_height == height) return;
  platform::Gdi& gdi = *state.desktop->gdi;
  if (state.font != 0) gdi.delete_object(state.font);
  state.font = gdi.create_font(
      {"Segoe UI", height, platform::kFwSemibold, platform::kDefaultCharset, platform::kCleartypeQuality});
  state.font_height = height;
}

void move_pointer(PickerState& state, Point overlay) {
  const Point clamped{std::clamp(overlay.x, 0, state.width() - 1), std::clamp(overlay.y, 0, state.height() - 1)};
  state.scale = monitor_scale(*state.desktop, {clamped.x + state.screen.left, clamped.y + state.screen.top});
  state.pointer = clamped;
  const Rect panel = place_picker_panel(clamped, state.width(), state.height(), picker_panel_geometry(state.scale));
  if (state.panel_drawn) state.damaged = united(state.damaged, state.panel);
  state.damaged = united(state.damaged, panel);
  state.panel = panel;
}

void draw_panel(PickerState& state) {
  platform::Gdi& gdi = *state.desktop->gdi;
  const PickerPanelGeometry g = picker_panel_geometry(state.scale);
  const GdiHandle dc = state.magnifier_dc;
  gdi.fill_rect(dc, {0, 0, g.width, g.height}, kBlack);
  gdi.fill_rect(dc, {1, 1, g.width - 1, g.height - 1}, kWhite);
  gdi.fill_rect(dc, {g.border, g.border, g.width - g.border, g.height - g.border}, kPanelGrey);
  const Point p = *state.pointer;
  const std::int32_t src_x = std::clamp(p.x - kGrid / 2, 0, std::max(0, state.width() - kGrid));
  const std::int32_t src_y = std::clamp(p.y - kGrid / 2, 0, std::max(0, state.height() - kGrid));
  gdi.stretch_blt(dc, g.border, g.border, kGrid * g.cell, kGrid * g.cell, state.screenshot_dc, src_x, src_y,
                  std::min(kGrid, state.width()), std::min(kGrid, state.height()), platform::kRopSrcCopy);
  const PickedColor centre = pixel_at(state, p);
  const std::int32_t cx = g.border + (p.x - src_x) * g.cell;
  const std::int32_t cy = g.border + (p.y - src_y) * g.cell;
  gdi.frame_rect(dc, {cx, cy, cx + g.cell, cy + g.cell}, picker_colour_is_dark(centre) ? kWhite : kBlack);
  ensure_font(state);
  const std::int32_t label_top = g.border + kGrid * g.cell;
  gdi.draw_text(dc, picker_colour_label(centre), {g.border, label_top, g.width - g.border, g.height - g.border},
                state.font, kWhite, platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
}

void paint(PickerState& state, Hwnd window) {
  if (state.damaged.empty()) return;
  platform::Gdi& gdi = *state.desktop->gdi;
  const Rect damaged = state.damaged;
  state.damaged = {};
  const GdiHandle dc = gdi.get_dc(window);
  if (dc == 0) return;
  gdi.bit_blt(dc, damaged.left, damaged.top, damaged.width(), damaged.height(), state.screenshot_dc, damaged.left,
              damaged.top, platform::kRopSrcCopy);
  if (state.pointer && overlaps(state.panel, damaged)) {
    draw_panel(state);
    gdi.bit_blt(dc, state.panel.left, state.panel.top, state.panel.width(), state.panel.height(), state.magnifier_dc,
                0, 0, platform::kRopSrcCopy);
    state.panel_drawn = true;
  }
  gdi.release_dc(window, dc);
}

void close_picker(PickerState& state, platform::WindowSystem& windows, Hwnd window, bool by_user) {
  if (state.closed) return;
  state.closed = true;
  state.closed_by_user = by_user;
  windows.destroy_window(window);
}

Point message_point(std::int64_t lparam) {
  return {static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
}

std::int64_t picker_proc(platform::WindowSystem& windows, Hwnd window, std::uint32_t message, std::uint64_t wparam,
                         std::int64_t lparam) {
  if (message == platform::kWmNcCreate) {
    const auto* spec = reinterpret_cast<const platform::CreateWindowSpec*>(lparam);
    windows.set_window_long(window, platform::kGwlpUserData, spec->create_param);
    return windows.def_window_proc(window, message, wparam, lparam);
  }
  auto* state = reinterpret_cast<PickerState*>(windows.get_window_long(window, platform::kGwlpUserData));
  if (state == nullptr) return windows.def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case platform::kWmActivate:
      if ((wparam & 0xFFFF) != 0) {
        state->was_active = true;
      } else if (state->was_active) {
        close_picker(*state, windows, window, false);
      }
      return 0;
    case kWmActivateApp:
      if (wparam == 0 && state->was_active) close_picker(*state, windows, window, false);
      return 0;
    case platform::kWmClose:
      close_picker(*state, windows, window, false);
      return 0;
    case kWmEraseBkgnd:
      return 1;
    case platform::kWmMouseMove:
      move_pointer(*state, message_point(lparam));
      return 0;
    case platform::kWmLButtonDown:
      move_pointer(*state, message_point(lparam));
      state->left_pressed = true;
      return 0;
    case platform::kWmLButtonUp:
      if (state->left_pressed) {
        move_pointer(*state, message_point(lparam));
        if (state->pointer) {
          state->picked = pixel_at(*state, *state->pointer);
          close_picker(*state, windows, window, true);
        }
      }
      return 0;
    case platform::kWmRButtonDown:
      state->right_pressed = true;
      return 0;
    case platform::kWmRButtonUp:
      if (state->right_pressed) close_picker(*state, windows, window, true);
      return 0;
    case platform::kWmKeyDown:
      if (wparam == platform::kVkEscape) close_picker(*state, windows, window, true);
      return 0;
    case platform::kWmNcDestroy:
      windows.set_window_long(window, platform::kGwlpUserData, 0);
      state->closed = true;
      return windows.def_window_proc(window, message, wparam, lparam);
    default:
      return windows.def_window_proc(window, message, wparam, lparam);
  }
}

// Whether the class is registered on this window system; a failure is
// remembered and refuses every later pick.
bool register_picker_class(const std::shared_ptr<platform::WindowSystem>& windows) {
  struct Registration {
    std::weak_ptr<platform::WindowSystem> windows;
    bool ok = false;
  };
  static std::mutex mutex;
  static std::map<const platform::WindowSystem*, Registration> registered;
  std::lock_guard lock(mutex);
  const auto found = registered.find(windows.get());
  if (found != registered.end() && !found->second.windows.expired()) return found->second.ok;
  platform::WindowClass window_class;
  window_class.name = std::string(kPickerClassName);
  window_class.proc = [system = windows.get()](Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                               std::int64_t lparam) {
    return picker_proc(*system, window, message, wparam, lparam);
  };
  window_class.cursor = platform::kIdcCross;
  const bool ok = windows->register_class(window_class);
  registered.insert_or_assign(windows.get(), Registration{windows, ok});
  return ok;
}

// Everything a pick created, released on every path.
struct PickerResources {
  explicit PickerResources(PickerState& s) : state(s) {}
  ~PickerResources() {
    platform::Gdi& gdi = *state.desktop->gdi;
    if (state.screenshot_dc != 0) {
      if (state.screenshot_previous != 0) gdi.select_object(state.screenshot_dc, state.screenshot_previous);
      gdi.delete_dc(state.screenshot_dc);
    }
    if (state.screenshot.bitmap != 0) gdi.delete_object(state.screenshot.bitmap);
    if (state.magnifier_dc != 0) {
      if (state.magnifier_previous != 0) gdi.select_object(state.magnifier_dc, state.magnifier_previous);
      gdi.delete_dc(state.magnifier_dc);
    }
    if (state.magnifier_bitmap != 0) gdi.delete_object(state.magnifier_bitmap);
    if (state.font != 0) gdi.delete_object(state.font);
  }
  PickerState& state;
};

std::string system_error_suffix() { return platform::win32_error_text(platform::last_error()); }

struct ScreenDc {
  platform::Gdi& gdi;
  GdiHandle dc;
  ~ScreenDc() {
    if (dc != 0) gdi.release_dc(0, dc);
  }
};

// Steps 5 and 6: the screenshot and the magnifier buffer.
std::optional<std::string> capture_screen(PickerState& state) {
  platform::Gdi& gdi = *state.desktop->gdi;
  ScreenDc screen{gdi, gdi.get_dc(0)};
  if (screen.dc == 0) return "无法访问屏幕。";
  state.screenshot_dc = gdi.create_compatible_dc(screen.dc);
  if (state.screenshot_dc == 0) return "无法创建屏幕缓冲区。";
  auto section = gdi.create_dib_section(screen.dc, state.width(), -state.height());
  if (!section || section->pixels == nullptr) return "无法为屏幕截图分配内存。";
  state.screenshot = *section;
  state.screenshot_previous = gdi.select_object(state.screenshot_dc, state.screenshot.bitmap);
  if (!gdi.bit_blt(state.screenshot_dc, 0, 0, state.width(), state.height(), screen.dc, state.screen.left,
                   state.screen.top, platform::kRopSrcCopy | platform::kRopCaptureBlt)) {
    return "无法截取屏幕。";
  }
  gdi.gdi_flush();
  state.magnifier_dc = gdi.create_compatible_dc(screen.dc);
  state.magnifier_bitmap =
      state.magnifier_dc == 0 ? 0 : gdi.create_compatible_bitmap(screen.dc, kMagnifierWidth, kMagnifierHeight);
  if (state.magnifier_dc == 0 || state.magnifier_bitmap == 0) return "无法创建放大镜缓冲区。";
  state.magnifier_previous = gdi.select_object(state.magnifier_dc, state.magnifier_bitmap);
  return std::nullopt;
}

struct DpiAwarenessScope {
  platform::Monitors& monitors;
  std::int64_t previous;
  ~DpiAwarenessScope() {
    if (previous != 0) monitors.set_thread_dpi_awareness(previous);
  }
};

}  // namespace

PickerPanelGeometry picker_panel_geometry(double scale) {
  PickerPanelGeometry g;
  g.cell = std::max<std::int32_t>(static_cast<std::int32_t>(std::lround(10 * scale)), 1);
  g.border = std::max<std::int32_t>(static_cast<std::int32_t>(std::lround(2 * scale)), 1);
  g.label_height = std::max<std::int32_t>(static_cast<std::int32_t>(std::lround(24 * scale)), 1);
  g.width = 2 * g.border + kGrid * g.cell;
  g.height = g.width + g.label_height;
  return g;
}

platform::Rect place_picker_panel(platform::Point pointer, std::int32_t screen_width, std::int32_t screen_height,
                                  const PickerPanelGeometry& g) {
  const auto place = [&](std::int32_t at, std::int32_t size, std::int32_t limit) {
    std::int32_t start = at + g.label_height;
    if (start + size > limit) start = at - g.label_height - size;
    return std::clamp(start, 0, std::max(0, limit - size));
  };
  const std::int32_t left = place(pointer.x, g.width, screen_width);
  const std::int32_t top = place(pointer.y, g.height, screen_height);
  return {left, top, left + g.width, top + g.height};
}

std::string picker_colour_label(PickedColor colour) {
  return fmt::format("#{:02X}{:02X}{:02X}", colour.red, colour.green, colour.blue);
}

bool picker_colour_is_dark(PickedColor colour) {
  return 299 * colour.red + 587 * colour.green + 114 * colour.blue < 128'000;
}

std::expected<std::optional<PickedColor>, std::string> pick_screen_color(const platform::Desktop& desktop,
                                                                         Clock& clock, platform::Hwnd owner,
                                                                         const PickContinueCheck& keep_going) {
  if (!dialogs_allowed(desktop.system->environment())) return std::nullopt;
  DpiAwarenessScope dpi{*desktop.monitors, desktop.monitors->set_thread_dpi_awareness(platform::kDpiAwarenessPerMonitorV2)};
  PickerState state;
  state.desktop = &desktop;
  state.screen = desktop.monitors->virtual_screen();
  const std::int64_t width = state.screen.width();
  const std::int64_t height = state.screen.height();
  if (width <= 0 || height <= 0 || width > kLargestScreenSide || height > kLargestScreenSide ||
      width * height > kLargestScreenPixels) {
    return std::unexpected(std::string("无法确定屏幕范围。"));
  }
  if (keep_going && !keep_going()) return std::nullopt;
  PickerResources resources(state);
  if (auto failure = capture_screen(state)) return std::unexpected(std::move(*failure));
  platform::WindowSystem& windows = *desktop.windows;
  if (!register_picker_class(desktop.windows)) return std::unexpected(std::string(kPickerClassFailedMessage));
  if (const auto cursor = desktop.input->cursor_pos()) {
    move_pointer(state, {cursor->x - state.screen.left, cursor->y - state.screen.top});
  }

  platform::CreateWindowSpec spec;
  spec.ex_style = platform::kWsExTopmost | platform::kWsExToolWindow;
  spec.class_name = std::string(kPickerClassName);
  spec.style = platform::kWsPopup;
  spec.x = state.screen.left;
  spec.y = state.screen.top;
  spec.width = state.width();
  spec.height = state.height();
  spec.create_param = reinterpret_cast<std::int64_t>(&state);
  const Hwnd window = windows.create_window(spec);
  if (window == 0) return std::unexpected("无法创建屏幕吸管窗口：" + system_error_suffix());
  // Window transitions would animate the frozen screen in; a refusal costs nothing.
  (void)windows.dwm_set_attribute(window, platform::kDwmwaTransitionsForceDisabled, 1);
  if (!windows.set_window_pos(window, platform::kHwndTopmost, state.screen.left, state.screen.top, state.width(),
                              state.height(), platform::kSwpShowWindow)) {
    const std::string error = "无法显示屏幕吸管窗口：" + system_error_suffix();
    windows.destroy_window(window);
    return std::unexpected(error);
  }
  const SteadyTime shown_at = clock.steady_now();
  windows.set_foreground_window(window);
  state.damaged = united(state.damaged, {0, 0, state.width(), state.height()});
  paint(state, window);

  std::optional<std::string> error;
  platform::Messages& messages = *desktop.messages;
  while (true) {
    platform::Msg msg;
    bool quit = false;
    while (messages.peek_message(msg, 0, 0, 0, platform::kPmRemove)) {
      if (msg.message == platform::kWmQuit) {
        quit = true;
        break;
      }
      messages.translate_message(msg);
      messages.dispatch_message(msg);
    }
    if (quit) break;
    if (!state.closed) paint(state, window);
    if (state.closed) break;
    if (keep_going && !keep_going()) break;
    const auto elapsed = clock.steady_now() - shown_at;
    if (elapsed >= kPickLimit) break;
    if (!state.was_active && elapsed >= kActivationLimit) {
      error = "屏幕吸管未能获得焦点。";
      break;
    }
    messages.msg_wait_for_multiple({}, kIdleWaitMs, platform::kQsAllInput, platform::kMwmoInputAvailable);
  }
  if (!state.closed && windows.is_window(window)) close_picker(state, windows, window, false);
  if (owner != 0 && state.closed_by_user && windows.is_window(owner)) windows.set_foreground_window(owner);
  if (error) return std::unexpected(std::move(*error));
  return state.picked;
}

}  // namespace vantrell
