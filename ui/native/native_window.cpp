#include "ui/native/native_window.h"

#include <cmath>

#include "core/base/log.h"
#include "core/base/ui_language.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/window_system.h"
#include "ui/framework/window.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_subclass.h"

namespace vantrell::ui {

namespace {

namespace p = platform;

// SetWindowPos flag sets.
constexpr std::uint32_t kSwpFrameNoChange = 0x37;  // frame changed, no activate, z order, move or size
constexpr std::uint32_t kSwpPlace = 0x214;         // no owner z order, no activate, no z order
constexpr std::uint32_t kSwpRestack = 0x13;        // no activate, no move, no size
constexpr std::uint32_t kSwpRaise = 0x253;
constexpr std::uint32_t kSwpRaiseKeepZ = 0x257;

constexpr std::uint32_t kWaInactive = 0;

NativePlatform& services() { return *native_platform(); }

std::string style_write_failure(std::uint32_t code) {
  return std::string(bilingual("设置原生窗口样式失败：", "SetWindowLongPtrW failed: ")) + win32_error_code_text(code);
}

bool write_long(Hwnd window, std::int32_t index, std::int64_t value, std::uint32_t& error) {
  p::set_last_error(0);
  const std::int64_t previous = services().windows->set_window_long(window, index, value);
  error = p::last_error();
  return !(previous == 0 && error != 0);
}

bool frame_changed(Hwnd window) {
  return services().windows->set_window_pos(window, 0, 0, 0, 0, 0, kSwpFrameNoChange);
}

}  // namespace

std::string not_owned_text() {
  return std::string(bilingual("原生窗口不属于当前界面线程。", "Native window is not owned by this UI thread."));
}

std::string client_size_text() {
  return std::string(bilingual("原生窗口客户区尺寸无效。", "Invalid native client size."));
}

std::expected<Hwnd, std::string> resolve_native_window(Hwnd raw) {
  NativePlatform* platform = native_platform();
  if (raw == 0 || platform == nullptr) {
    return std::unexpected(
        std::string(bilingual("DRAV 未返回 Windows 窗口句柄。", "DRAV did not return a Windows window handle.")));
  }
  if (!owned_by_this_thread(*platform, raw)) return std::unexpected(not_owned_text());
  return raw;
}

std::expected<Hwnd, std::string> native_window_hwnd(const Window& window) {
  return resolve_native_window(window.native_handle());
}

std::expected<NativeWindowMetrics, std::string> native_window_metrics(Hwnd window) {
  auto& w = *services().windows;
  const auto outer = w.window_rect(window);
  if (!outer) return std::unexpected(system_error_text());
  const auto client = w.client_rect(window);
  if (!client) return std::unexpected(system_error_text());
  NativeWindowMetrics m;
  m.left = outer->left;
  m.top = outer->top;
  m.client_width = std::max(0, client->width());
  m.client_height = std::max(0, client->height());
  m.scale = services().monitors->dpi_for_window(window) / 96.0;
  return m;
}

std::optional<ScreenRect> native_screen_rect(Hwnd window, float scale, float x, float y, float width,
                                             float height) {
  if (!resolve_native_window(window)) return std::nullopt;
  const auto origin = services().windows->client_to_screen(window, {0, 0});
  if (!origin) return std::nullopt;
  const std::int32_t left = saturate_i32(std::floor(x * scale));
  const std::int32_t right = saturate_i32(std::ceil((x + width) * scale));
  const std::int32_t top = saturate_i32(std::floor(y * scale));
  const std::int32_t bottom = saturate_i32(std::ceil((y + height) * scale));
  if (right <= left || bottom <= top) return std::nullopt;
  return ScreenRect{origin->x + left, origin->y + top, right - left, bottom - top};
}

std::optional<ScreenRect> native_screen_rect(const Window& window, float x, float y, float width, float height) {
  return native_screen_rect(window.native_handle(), window.scale_factor(), x, y, width, height);
}

NativeResult set_native_no_activate(Hwnd window, bool no_activate) {
  auto& w = *services().windows;
  const std::uint64_t wanted = no_activate ? 1 : 0;
  if (auto data = w.get_window_subclass(window, &native_window_subclass_proc, kNativeSubclassId);
      data && *data != kSubclassDispatcherOnly && *data != wanted) {
    if (!w.set_window_subclass(window, &native_window_subclass_proc, kNativeSubclassId, wanted)) {
      return std::unexpected(std::string(bilingual("无法更新原生工具窗口策略。", "Cannot update native tool window policy.")));
    }
  }
  const auto old_style = static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlExStyle));
  std::uint32_t style = old_style & ~p::kWsExNoActivate;
  if (no_activate) style |= p::kWsExNoActivate;
  if (style == old_style) return {};
  std::uint32_t error = 0;
  if (!write_long(window, p::kGwlExStyle, style, error)) return std::unexpected(style_write_failure(error));
  if (!frame_changed(window)) return std::unexpected(system_error_text());
  return {};
}

NativeResult make_native_tool_window(Hwnd window) {
  auto& w = *services().windows;
  const auto old_style = static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlExStyle));
  const std::uint64_t data = (old_style & p::kWsExNoActivate) != 0 ? 1 : 0;
  if (!w.set_window_subclass(window, &native_window_subclass_proc, kNativeSubclassId, data)) {
    return std::unexpected(std::string(bilingual("无法保留原生工具窗口样式。", "Cannot retain native tool window style.")));
  }
  const std::uint32_t style = (old_style & ~(p::kWsExAppWindow | p::kWsExToolWindow)) | p::kWsExToolWindow;
  std::uint32_t ignored = 0;
  (void)write_long(window, p::kGwlExStyle, style, ignored);
  if (!frame_changed(window)) return std::unexpected(system_error_text());
  (void)w.dwm_set_attribute(window, p::kDwmwaTransitionsForceDisabled, 1);
  return {};
}

std::int64_t overlay_frame_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam, std::uint64_t id, std::uint64_t) {
  auto& w = *services().windows;
  switch (message) {
    case p::kWmNcHitTest:
      return p::kHtClient;
    case p::kWmNcCalcSize:
      if (wparam != 0) return 0;
      break;
    case p::kWmNcDestroy:
      w.remove_window_subclass(window, &overlay_frame_subclass_proc, id);
      break;
    default:
      break;
  }
  return w.def_subclass_proc(window, message, wparam, lparam);
}

NativeResult remove_native_overlay_frame(Hwnd window) {
  auto& w = *services().windows;
  if (!w.set_window_subclass(window, &overlay_frame_subclass_proc, kOverlaySubclassId, 0)) {
    return std::unexpected(std::string(bilingual("无法移除原生浮层边框。", "Cannot remove the native overlay frame.")));
  }
  const auto old_style = static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlStyle));
  const std::uint32_t style = p::kWsPopup | (old_style & 0x1E000000u);
  if (style != old_style) {
    std::uint32_t ignored = 0;
    (void)write_long(window, p::kGwlStyle, style, ignored);
  }
  (void)w.dwm_set_attribute(window, p::kDwmwaNcRenderingPolicy, 1);
  (void)w.dwm_set_attribute(window, p::kDwmwaWindowCornerPreference, 1);
  (void)w.dwm_set_attribute(window, p::kDwmwaBorderColor, 0xFFFFFFFEu);
  return {};
}

NativeResult place_native_window(Hwnd window, std::optional<ScreenPosition> position,
                                 std::optional<ClientSize> size) {
  auto& w = *services().windows;
  std::uint32_t flags = kSwpPlace;
  if (!position) flags |= p::kSwpNoMove;
  if (!size) flags |= p::kSwpNoSize;
  std::int32_t outer_width = 0;
  std::int32_t outer_height = 0;
  if (size) {
    if (!std::isfinite(size->width) || !std::isfinite(size->height) || size->width <= 0 || size->height <= 0) {
      return std::unexpected(client_size_text());
    }
    const double scale = services().monitors->dpi_for_window(window) / 96.0;
    if (w.is_iconic(window)) w.show_window(window, p::kSwShowNoActivate);
    const auto outer = w.window_rect(window);
    if (!outer) return std::unexpected(system_error_text());
    const auto client = w.client_rect(window);
    if (!client) return std::unexpected(system_error_text());
    outer_width = saturate_i32(std::round(size->width * scale) + (outer->width() - client->width()));
    outer_height = saturate_i32(std::round(size->height * scale) + (outer->height() - client->height()));
  }
  const ScreenPosition at = position.value_or(ScreenPosition{});
  if (!w.set_window_pos(window, 0, at.x, at.y, outer_width, outer_height, flags)) {
    return std::unexpected(system_error_text());
  }
  return {};
}

NativeResult focus_native_window(Hwnd window) {
  auto& w = *services().windows;
  if (w.foreground_window() != window && !w.set_foreground_window(window)) {
    return std::unexpected(std::string(
        bilingual("Windows 未将前台焦点交给 Vantrell。", "Windows did not grant foreground focus to Vantrell.")));
  }
  (void)w.set_active_window(window);
  (void)w.set_focus(window);
  const auto info = w.gui_thread_info(services().messages->current_thread_id());
  if (!info) return std::unexpected(system_error_text());
  const bool confirmed = w.foreground_window() == window && info->active == window &&
                         (info->focus == window || w.is_child(window, info->focus));
  if (!confirmed) {
    return std::unexpected(
        std::string(bilingual("未确认 Vantrell 的原生输入焦点。", "Vantrell native input focus was not confirmed.")));
  }
  return {};
}

NativeResult hide_native_window(Hwnd window) {
  auto& w = *services().windows;
  w.show_window(window, p::kSwHide);
  const auto ex_style = static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlExStyle));
  if ((ex_style & p::kWsExTopmost) == 0) return {};
  const Hwnd owner = w.get_window(window, p::kGwOwner);
  auto owner_failure = [](std::uint32_t code) {
    return "Cannot update hidden window owner: " + win32_error_code_text(code);
  };
  std::uint32_t error = 0;
  if (owner != 0 && !write_long(window, p::kGwlpHwndParent, 0, error)) {
    return std::unexpected(owner_failure(error));
  }
  std::optional<std::string> first;
  if (!w.set_window_pos(window, p::kHwndNoTopmost, 0, 0, 0, 0, kSwpRestack)) first = system_error_text();
  if (owner != 0 && !write_long(window, p::kGwlpHwndParent, static_cast<std::int64_t>(owner), error) && !first) {
    first = owner_failure(error);
  }
  if (first) return std::unexpected(*first);
  return {};
}

NativeResult raise_native_window(Hwnd window, bool activate, bool focus) {
  auto& w = *services().windows;
  if (w.is_iconic(window)) w.show_window(window, p::kSwShowNoActivate);
  const auto ex_style = static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlExStyle));
  const std::uint32_t flags = (!activate && (ex_style & p::kWsExTopmost) != 0) ? kSwpRaiseKeepZ : kSwpRaise;
  if (!w.set_window_pos(window, p::kHwndTopmost, 0, 0, 0, 0, flags)) return std::unexpected(system_error_text());
  if (activate && focus) return focus_native_window(window);
  return {};
}

NativeResult restore_main_window_layer(Hwnd window) {
  auto& w = *services().windows;
  if (!w.get_window_subclass(window, &main_window_layer_subclass_proc, kOverlaySubclassId)) return {};
  if (!w.set_window_pos(window, p::kHwndNoTopmost, 0, 0, 0, 0, kSwpRestack)) {
    return std::unexpected(system_error_text());
  }
  (void)w.kill_timer(window, kMainWindowLayerTimer);
  w.remove_window_subclass(window, &main_window_layer_subclass_proc, kOverlaySubclassId);
  return {};
}

std::int64_t main_window_layer_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                             std::int64_t lparam, std::uint64_t id, std::uint64_t) {
  auto& w = *services().windows;
  auto belongs_here = [&](Hwnd other) { return other == window || w.ancestor(other, p::kGaRootOwner) == window; };
  auto restore = [&] {
    if (auto restored = restore_main_window_layer(window); !restored) {
      log::target("vantrell_drav::platform").warn("Cannot restore main window layer: {}", restored.error());
    }
  };
  if (message == p::kWmActivate && (wparam & 0xFFFF) == kWaInactive) {
    const Hwnd next = lparam != 0 ? static_cast<Hwnd>(lparam) : w.foreground_window();
    if (!belongs_here(next)) restore();
  } else if (message == p::kWmTimer && wparam == kMainWindowLayerTimer) {
    if (belongs_here(w.foreground_window())) return 0;
    restore();
  } else if (message == p::kWmShowWindow && wparam == 0) {
    restore();
  }
  if (message == p::kWmNcDestroy) {
    (void)w.kill_timer(window, kMainWindowLayerTimer);
    w.remove_window_subclass(window, &main_window_layer_subclass_proc, id);
    return w.def_subclass_proc(window, message, wparam, lparam);
  }
  if (message == p::kWmTimer && wparam == kMainWindowLayerTimer) return 0;
  return w.def_subclass_proc(window, message, wparam, lparam);
}

}  // namespace vantrell::ui
