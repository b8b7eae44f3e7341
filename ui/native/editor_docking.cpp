#include "ui/native/editor_docking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/window_system.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

namespace p = platform;
using p::Rect;

constexpr std::uint32_t kSwpMoveOnly = 0x215;      // no owner z order, no activate, no z order, no size
constexpr std::uint32_t kSwpConfigure = 0x237;     // frame changed without moving, sizing or activating
constexpr std::uint32_t kSwpShowDocked = 0x250;    // no owner z order, show, no activate
constexpr std::uint32_t kSwpPlaceDocked = 0x214;

constexpr char kOwnedRootsText[] = "Editor docking requires two owned root windows on this UI thread.";

p::WindowSystem& windows() { return *native_platform()->windows; }

std::int32_t sat(std::int64_t v) { return saturate_i32(static_cast<double>(v)); }

EditorDock* find_dock(Hwnd docked, std::uint64_t token) {
  auto& docks = native_thread_state().docks;
  auto it = docks.find(docked);
  if (it == docks.end() || it->second.token != token) return nullptr;
  return &it->second;
}

bool root_window_of_this_thread(Hwnd window) {
  const NativePlatform& platform = *native_platform();
  if (!owned_by_this_thread(platform, window)) return false;
  return (static_cast<std::uint32_t>(windows().get_window_long(window, p::kGwlStyle)) & p::kWsChild) == 0;
}

std::uint32_t dpi_of(Hwnd window) { return std::max<std::uint32_t>(native_platform()->monitors->dpi_for_window(window), 96); }

bool companion_shown(Hwnd companion) { return windows().is_window_visible(companion) && !windows().is_iconic(companion); }

// The margins of a window's frame around its visible part.
struct Margins {
  std::int32_t left, top, right, bottom;
  std::int32_t horizontal() const { return left + right; }
  std::int32_t vertical() const { return top + bottom; }
};

Margins margins_of(const FrameGeometry& g) {
  return {g.visible.left - g.window.left, g.visible.top - g.window.top, g.window.right - g.visible.right,
          g.window.bottom - g.visible.bottom};
}

std::string docking_line(const std::string& text) { return "Vantrell editor docking: " + text + "\n"; }

// Clears the dock's busy flag when a layout ends, whichever way.
struct BusyScope {
  Hwnd docked;
  std::uint64_t token;
  ~BusyScope() {
    if (EditorDock* dock = find_dock(docked, token)) dock->busy = false;
  }
};

}  // namespace

void forget_frame_insets(Hwnd window) { native_thread_state().frame_insets.erase(window); }

std::expected<FrameGeometry, std::string> window_frame_geometry(Hwnd window) {
  auto& w = windows();
  const auto rect = w.window_rect(window);
  if (!rect) return std::unexpected(system_error_text());
  const std::uint32_t dpi = dpi_of(window);
  FrameGeometry g{*rect, *rect};
  auto& cache = native_thread_state().frame_insets;
  if (w.is_window_visible(window)) {
    if (auto frame = w.dwm_extended_frame_bounds(window);
        frame && !frame->empty() && frame->left >= rect->left && frame->top >= rect->top &&
        frame->right <= rect->right && frame->bottom <= rect->bottom) {
      g.visible = *frame;
      cache[window] = FrameInsets{frame->left - rect->left, frame->top - rect->top, rect->right - frame->right,
                                  rect->bottom - frame->bottom, dpi};
      return g;
    }
  }
  if (auto it = cache.find(window); it != cache.end()) {
    const double factor = static_cast<double>(dpi) / it->second.dpi;
    auto scaled = [&](std::int32_t v) { return saturate_i32(std::round(v * factor)); };
    const std::int32_t left = rect->left + scaled(it->second.left);
    const std::int32_t top = rect->top + scaled(it->second.top);
    const std::int32_t width = std::max(1, rect->width() - scaled(it->second.left) - scaled(it->second.right));
    const std::int32_t height = std::max(1, rect->height() - scaled(it->second.top) - scaled(it->second.bottom));
    g.visible = Rect{left, top, left + width, top + height};
  }
  return g;
}

std::expected<Rect, std::string> companion_work_area(Hwnd companion) {
  auto& monitors = *native_platform()->monitors;
  const auto monitor = monitors.monitor_from_window(companion, p::kMonitorDefaultToNearest);
  const auto info = monitor != 0 ? monitors.monitor_info(monitor) : std::nullopt;
  if (!info) return std::unexpected(std::string("Cannot read the editor companion's monitor work area."));
  return info->work;
}

DockedRect dock_editor_rect(Rect companion_visible, std::int32_t preferred_px, std::int32_t minimum_px,
                            std::int32_t work_left, std::int32_t work_width, bool may_shift) {
  const std::int64_t cx = companion_visible.left;
  const std::int64_t cw = companion_visible.width();
  const std::int64_t w_all = work_width;
  const std::int64_t w1 = std::max<std::int64_t>(w_all, 1);
  const std::int64_t m = std::min<std::int64_t>(std::max<std::int64_t>(minimum_px, 1), w1);
  const std::int64_t pref = std::max<std::int64_t>({preferred_px, 1, m});
  const std::int64_t width = std::min(std::max(w_all - cw, m), pref);
  std::int64_t companion_x = cx;
  if (may_shift) {
    const std::int64_t hi = work_left + w1 - width - cw;
    companion_x = hi < work_left ? hi : std::clamp<std::int64_t>(cx, work_left, hi);
  }
  return DockedRect{sat(companion_x), sat(companion_x + cw), companion_visible.top, sat(width),
                    companion_visible.height()};
}

std::uint64_t editor_dock_token(Hwnd docked) {
  auto& docks = native_thread_state().docks;
  auto it = docks.find(docked);
  return it == docks.end() ? 0 : it->second.token;
}

void request_docked_layout(Hwnd docked, std::uint64_t token) {
  EditorDock* dock = find_dock(docked, token);
  if (dock == nullptr || dock->posted || dock->busy) return;
  dock->posted = true;
  if (!native_platform()->messages->post_message(docked, kEditorDockingLayoutMessage, token, 0)) {
    if (EditorDock* again = find_dock(docked, token)) again->posted = false;
  }
}

void undock_editor_window(Hwnd docked, std::uint64_t token, bool restore_companion) {
  EditorDock* found = find_dock(docked, token);
  if (found == nullptr) return;
  const EditorDock dock = *found;
  native_thread_state().docks.erase(docked);
  auto& w = windows();
  w.remove_window_subclass(docked, &editor_docking_subclass_proc, kDockingSubclassId);
  if (restore_companion && dock.may_shift_companion && dock.origin_saved != 0 &&
      root_window_of_this_thread(dock.companion)) {
    auto& restores = native_thread_state().companion_restores;
    restores[dock.companion] = CompanionRestore{dock.companion_origin, dock.docked_companion_rect, token};
    if (native_platform()->messages->post_message(dock.companion, kCompanionRestoreMessage, token, 0)) return;
    native_thread_state().companion_restores.erase(dock.companion);
  }
  w.remove_window_subclass(dock.companion, &editor_docking_subclass_proc, kDockingSubclassId);
}

NativeResult layout_docked_editor(Hwnd docked, std::uint64_t token) {
  EditorDock* dock = find_dock(docked, token);
  if (dock == nullptr) return {};
  dock->posted = false;
  if (dock->busy) return {};
  dock->busy = true;
  BusyScope busy{docked, token};
  const Hwnd companion = dock->companion;
  auto& w = windows();

  if (!root_window_of_this_thread(docked) || !root_window_of_this_thread(companion)) {
    undock_editor_window(docked, token, false);
    return {};
  }
  if (!dock->follow || !companion_shown(companion)) {
    const bool topmost =
        (static_cast<std::uint32_t>(w.get_window_long(docked, p::kGwlExStyle)) & p::kWsExTopmost) != 0;
    if (w.is_window_visible(docked) || topmost) {
      if (auto hidden = hide_native_window(docked); !hidden) return hidden;
    }
    if (EditorDock* d = find_dock(docked, token)) d->raise = true;
  }
  if (find_dock(docked, token) == nullptr) return {};
  auto docked_geometry = window_frame_geometry(docked);
  if (!docked_geometry) return std::unexpected(docked_geometry.error());
  auto companion_geometry = window_frame_geometry(companion);
  if (!companion_geometry) return std::unexpected(companion_geometry.error());
  auto work = companion_work_area(companion);
  if (!work) return std::unexpected(work.error());

  dock = find_dock(docked, token);
  if (dock == nullptr) return {};
  const double dpi = dpi_of(companion);
  const std::int32_t preferred_px = saturate_i32(std::round(dock->width * dpi / 96.0));
  const std::int32_t minimum_px = saturate_i32(std::round(dock->minimum_width * dpi / 96.0));
  const std::int32_t minimum = std::min(minimum_px, std::max(work->width() / 2, 1));
  const DockedRect target = dock_editor_rect(companion_geometry->visible, preferred_px, minimum, work->left,
                                             work->width(), dock->may_shift_companion && dock->follow);

  if (target.companion_x != companion_geometry->visible.left) {
    if (dock->may_shift_companion && dock->origin_saved == 0) {
      dock->companion_origin = companion_geometry->window;
      dock->origin_saved = 1;
    }
    const std::int32_t shift = target.companion_x - companion_geometry->visible.left;
    if (!w.set_window_pos(companion, 0, companion_geometry->window.left + shift, companion_geometry->window.top, 0, 0,
                          kSwpMoveOnly)) {
      return std::unexpected(system_error_text());
    }
  }
  if (find_dock(docked, token) == nullptr) return {};
  auto companion_after = window_frame_geometry(companion);
  if (!companion_after) return std::unexpected(companion_after.error());
  dock = find_dock(docked, token);
  if (dock == nullptr) return {};
  dock->docked_companion_rect = companion_after->window;

  const Margins margins = margins_of(*docked_geometry);
  const std::int32_t x = target.docked_x - margins.left;
  const std::int32_t y = target.y - margins.top;
  const std::int32_t width = std::max(1, target.width + margins.horizontal());
  const std::int32_t height = std::max(1, target.height + margins.vertical());
  const bool show = dock->follow && dock->raise && companion_shown(companion);
  std::uint32_t flags = kSwpPlaceDocked;
  Hwnd insert_after = 0;
  if (show) {
    flags = kSwpShowDocked;
    const bool companion_topmost =
        (static_cast<std::uint32_t>(w.get_window_long(companion, p::kGwlExStyle)) & p::kWsExTopmost) != 0;
    insert_after = companion_topmost ? p::kHwndTopmost : p::kHwndNoTopmost;
  }
  if (docked_geometry->window == Rect{x, y, x + width, y + height}) flags |= p::kSwpNoMove | p::kSwpNoSize;
  const bool was_visible = w.is_window_visible(docked);
  if (!w.set_window_pos(docked, insert_after, x, y, width, height, flags)) return std::unexpected(system_error_text());
  if (EditorDock* d = find_dock(docked, token)) {
    if (show) d->raise = false;
    d->busy = false;
  }
  if (show && !was_visible) request_docked_layout(docked, token);
  return {};
}

NativeResult dock_editor_window(Hwnd docked, Hwnd companion, double minimum_width) {
  if (docked == companion || docked == 0 || companion == 0 || !root_window_of_this_thread(docked) ||
      !root_window_of_this_thread(companion)) {
    return std::unexpected(std::string(kOwnedRootsText));
  }
  const double minimum = minimum_width >= 1 ? minimum_width : 1;
  NativeThreadState& state = native_thread_state();
  if (auto it = state.docks.find(docked); it != state.docks.end() && it->second.companion == companion) {
    it->second.minimum_width = minimum;
    it->second.follow = true;
    it->second.raise = true;
    return layout_docked_editor(docked, it->second.token);
  }
  std::vector<std::pair<Hwnd, std::uint64_t>> ending;
  for (const auto& [key, dock] : state.docks) {
    if (dock.docked == docked || dock.companion == companion) ending.emplace_back(key, dock.token);
  }
  for (const auto& [key, token] : ending) undock_editor_window(key, token, false);
  native_thread_state().companion_restores.erase(companion);
  auto& w = windows();
  w.remove_window_subclass(companion, &editor_docking_subclass_proc, kDockingSubclassId);

  const std::uint64_t token = next_token(native_thread_state().dock_counter);
  auto docked_geometry = window_frame_geometry(docked);
  if (!docked_geometry) return std::unexpected(docked_geometry.error());
  auto companion_geometry = window_frame_geometry(companion);
  if (!companion_geometry) return std::unexpected(companion_geometry.error());

  EditorDock dock;
  dock.docked = docked;
  dock.companion = companion;
  dock.token = token;
  dock.width = std::max(docked_geometry->visible.width(), 1) * 96.0 / dpi_of(docked);
  dock.minimum_width = minimum;
  dock.docked_companion_rect = companion_geometry->window;
  dock.follow = true;
  dock.busy = true;
  dock.raise = true;
  dock.may_shift_companion = true;
  native_thread_state().docks.insert_or_assign(docked, dock);

  if (!w.set_window_subclass(docked, &editor_docking_subclass_proc, kDockingSubclassId, token) ||
      !w.set_window_subclass(companion, &editor_docking_subclass_proc, kDockingSubclassId, token)) {
    undock_editor_window(docked, token, false);
    return std::unexpected(std::string("Cannot register the editor companion's window handlers."));
  }

  auto fail = [&](std::string text) -> NativeResult {
    undock_editor_window(docked, token, false);
    return std::unexpected(std::move(text));
  };
  p::set_last_error(0);
  if (w.set_window_long(docked, p::kGwlpHwndParent, static_cast<std::int64_t>(companion)) == 0 &&
      p::last_error() != 0) {
    return fail("Cannot assign the editor owner: " + win32_error_code_text(p::last_error()));
  }
  if (find_dock(docked, token) != nullptr) {
    const auto old_style = static_cast<std::uint32_t>(w.get_window_long(docked, p::kGwlExStyle));
    const std::uint32_t style = (old_style & ~(p::kWsExAppWindow | p::kWsExToolWindow)) | p::kWsExToolWindow;
    if (style != old_style) {
      p::set_last_error(0);
      if (w.set_window_long(docked, p::kGwlExStyle, style) == 0 && p::last_error() != 0) {
        return fail("Cannot configure the editor tool window: " + win32_error_code_text(p::last_error()));
      }
    }
    if (!w.set_window_pos(docked, 0, 0, 0, 0, 0, kSwpConfigure)) return fail(system_error_text());
  }
  if (EditorDock* d = find_dock(docked, token)) d->busy = false;
  return layout_docked_editor(docked, token);
}

std::int64_t editor_docking_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                          std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data) {
  auto& w = windows();
  const std::uint64_t token = ref_data;
  NativeThreadState& state = native_thread_state();

  if (message == kCompanionRestoreMessage) {
    auto it = state.companion_restores.find(window);
    if (it != state.companion_restores.end() && it->second.token == wparam && wparam == token) {
      const CompanionRestore restore = it->second;
      state.companion_restores.erase(it);
      w.remove_window_subclass(window, &editor_docking_subclass_proc, id);
      if (root_window_of_this_thread(window) && w.window_rect(window) == restore.docked_companion_rect) {
        (void)w.set_window_pos(window, 0, restore.origin.left, restore.origin.top, 0, 0, kSwpMoveOnly);
      }
    }
    return 0;
  }
  if (message == p::kWmNcDestroy) {
    forget_frame_insets(window);
    state.companion_restores.erase(window);
    for (const auto& [key, dock] : state.docks) {
      if (dock.token == token && (dock.docked == window || dock.companion == window)) {
        const Hwnd docked = dock.docked;
        undock_editor_window(docked, token, docked == window);
        break;
      }
    }
    w.remove_window_subclass(window, &editor_docking_subclass_proc, id);
    return w.def_subclass_proc(window, message, wparam, lparam);
  }

  Hwnd docked = 0;
  bool is_docked = false;
  for (const auto& [key, dock] : state.docks) {
    if (dock.token != token) continue;
    if (dock.docked == window) {
      docked = window;
      is_docked = true;
    } else if (dock.companion == window) {
      docked = dock.docked;
    }
    break;
  }
  if (docked == 0) return w.def_subclass_proc(window, message, wparam, lparam);

  auto requests_layout = [](std::uint32_t m) {
    return m == p::kWmShowWindow || m == p::kWmWindowPosChanged || m == p::kWmExitSizeMove || m == p::kWmDpiChanged;
  };

  if (is_docked) {
    EditorDock* dock = find_dock(docked, token);
    switch (message) {
      case p::kWmGetMinMaxInfo: {
        const std::int64_t result = w.def_subclass_proc(window, message, wparam, lparam);
        if (lparam == 0) return result;
        dock = find_dock(docked, token);
        if (dock == nullptr) return result;
        const auto own = window_frame_geometry(docked);
        const auto other = window_frame_geometry(dock->companion);
        const auto work = companion_work_area(dock->companion);
        if (!own || !other || !work) return result;
        const Margins m = margins_of(*own);
        auto* info = reinterpret_cast<p::MinMaxInfo*>(static_cast<std::intptr_t>(lparam));
        const std::int32_t height = other->visible.height() + m.vertical();
        info->min_track_size.y = height;
        info->max_track_size.y = height;
        const std::int32_t min_width =
            std::min(std::max(work->width() / 2, 1),
                     saturate_i32(std::round(dock->minimum_width * dpi_of(dock->companion) / 96.0)));
        info->min_track_size.x = min_width + m.horizontal();
        info->max_track_size.x = std::max(work->width() - other->visible.width(), min_width) + m.horizontal();
        return result;
      }
      case p::kWmWindowPosChanging: {
        if (lparam != 0 && dock != nullptr && !dock->busy) {
          const auto own = window_frame_geometry(docked);
          const auto other = window_frame_geometry(dock->companion);
          if (own && other) {
            auto* pos = reinterpret_cast<p::WindowPos*>(static_cast<std::intptr_t>(lparam));
            const Margins m = margins_of(*own);
            pos->x = other->visible.right + m.left;
            pos->y = other->visible.top + m.top;
            pos->cy = other->visible.height() + m.vertical();
            if ((pos->flags & p::kSwpNoSize) != 0) {
              pos->cx = own->window.width();
            } else if (EditorDock* d = find_dock(docked, token)) {
              d->width = std::max(pos->cx - m.horizontal(), 1) * 96.0 / dpi_of(docked);
            }
            pos->flags &= ~(p::kSwpNoMove | p::kSwpNoSize);
          }
        }
        return w.def_subclass_proc(window, message, wparam, lparam);
      }
      case p::kWmNcHitTest: {
        const std::int64_t r = w.def_subclass_proc(window, message, wparam, lparam);
        switch (r) {
          case p::kHtCaption:
          case p::kHtLeft:
          case p::kHtTop:
          case p::kHtTopLeft:
          case p::kHtBottom:
          case p::kHtBottomLeft:
            return p::kHtClient;
          case p::kHtTopRight:
          case p::kHtBottomRight:
            return p::kHtRight;
          default:
            return r;
        }
      }
      case p::kWmNcLButtonDown:
        if (static_cast<std::int64_t>(wparam) == p::kHtRight) return w.def_window_proc(window, message, wparam, lparam);
        break;
      case p::kWmSysCommand: {
        const auto command = static_cast<std::uint32_t>(wparam & 0xFFF0);
        if (command == p::kScMove || command == p::kScMinimize || command == p::kScMaximize) return 0;
        break;
      }
      case kEditorDockingLayoutMessage:
        if (wparam == token) {
          if (auto laid = layout_docked_editor(docked, token); !laid) {
            std::fputs(docking_line(laid.error()).c_str(), stderr);
          }
          return 0;
        }
        break;
      default:
        break;
    }
    const std::int64_t result = w.def_subclass_proc(window, message, wparam, lparam);
    if (requests_layout(message)) request_docked_layout(docked, token);
    return result;
  }

  // The companion.
  if (message == p::kWmEnterSizeMove) {
    if (EditorDock* dock = find_dock(docked, token)) {
      dock->may_shift_companion = false;
      dock->origin_saved = 0;
    }
    return w.def_subclass_proc(window, message, wparam, lparam);
  }
  const std::int64_t result = w.def_subclass_proc(window, message, wparam, lparam);
  if (message == p::kWmWindowPosChanged) {
    if (auto geometry = window_frame_geometry(window)) {
      if (EditorDock* dock = find_dock(docked, token); dock != nullptr && !dock->busy &&
                                                       geometry->window != dock->docked_companion_rect) {
        dock->may_shift_companion = false;
        dock->origin_saved = 0;
        dock->docked_companion_rect = geometry->window;
      }
    }
  }
  if (requests_layout(message)) request_docked_layout(docked, token);
  return result;
}

}  // namespace vantrell::ui
