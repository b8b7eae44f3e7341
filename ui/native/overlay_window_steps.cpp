#include "ui/native/overlay_window_steps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/ui_language.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/window_system.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

namespace p = platform;

std::expected<std::int32_t, std::string> region_edge(double value) {
  if (!std::isfinite(value) || value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      value > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::unexpected(popup_region_text());
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string overlay_geometry_text() {
  return std::string(bilingual("浮层所属窗口或尺寸位置无效。", "Overlay owner or geometry is invalid."));
}

std::string popup_region_text() {
  return std::string(bilingual("无法设置原生弹层可点击区域。", "Cannot set native popup input regions."));
}

NativeResult place_native_overlay_window(const OverlayPlacement& placement, Hwnd window) {
  NativePlatform* services = native_platform();
  if (services == nullptr || !owned_by_this_thread(*services, placement.owner) || placement.width <= 0 ||
      placement.height <= 0) {
    return std::unexpected(overlay_geometry_text());
  }
  auto& w = *services->windows;
  const bool visible = w.is_window_visible(window);
  const std::optional<p::Rect> read = w.window_rect(window);
  if (!read) p::set_last_error(0);  // an unreadable rectangle counts as all zero
  const p::Rect rect = read.value_or(p::Rect{});

  bool keep_place = false;
  int repaints = 0;
  if (visible && rect.width() == placement.width && rect.height() == placement.height) {
    keep_place = rect.left == placement.x && rect.top == placement.y;
  } else {
    repaints = std::max<int>(placement.overlay_repaint_count, 1);
  }

  if (!visible) {
    if (auto r = make_native_tool_window(window); !r) return r;
    if (auto r = set_native_no_activate(window, true); !r) return r;
    if (auto r = remove_native_overlay_frame(window); !r) return r;
  }
  if (static_cast<Hwnd>(w.get_window_long(window, p::kGwlpHwndParent)) != placement.owner) {
    (void)w.set_window_long(window, p::kGwlpHwndParent, static_cast<std::int64_t>(placement.owner));
  }
  std::uint32_t flags = p::kSwpNoOwnerZOrder | p::kSwpNoActivate;
  if (keep_place) flags |= p::kSwpNoMove | p::kSwpNoSize;
  if (!visible) flags |= p::kSwpFrameChanged;
  if (!w.set_window_pos(window, p::kHwndTopmost, placement.x, placement.y, placement.width, placement.height,
                        flags)) {
    return std::unexpected(system_error_text());
  }
  for (int i = 0; i < repaints; ++i) (void)services->messages->send_message(window, kOverlayRepaintMessage, 0, 0);
  if (!visible) {
    if (!w.set_window_pos(window, p::kHwndTopmost, 0, 0, 0, 0,
                          p::kSwpNoSize | p::kSwpNoMove | p::kSwpNoActivate | p::kSwpShowWindow |
                              p::kSwpNoOwnerZOrder)) {
      return std::unexpected(system_error_text());
    }
  }
  return {};
}

NativeResult set_native_popup_input_regions(Hwnd window, const std::vector<RegionRect>& rects) {
  NativePlatform* services = native_platform();
  if (services == nullptr) return std::unexpected(popup_region_text());
  const double scale = services->monitors->dpi_for_window(window) / 96.0;
  if (scale == 0 || !std::isfinite(scale)) return std::unexpected(popup_region_text());
  std::vector<p::Rect> physical;
  for (const RegionRect& r : rects) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
        r.width < 0 || r.height < 0) {
      return std::unexpected(popup_region_text());
    }
    if (r.width == 0 || r.height == 0) continue;
    auto left = region_edge(std::floor(static_cast<double>(r.x) * scale));
    auto top = region_edge(std::floor(static_cast<double>(r.y) * scale));
    auto right = region_edge(std::ceil((static_cast<double>(r.x) + r.width) * scale));
    auto bottom = region_edge(std::ceil((static_cast<double>(r.y) + r.height) * scale));
    if (!left || !top || !right || !bottom) return std::unexpected(popup_region_text());
    physical.push_back({*left, *top, *right, *bottom});
  }
  auto& memory = native_thread_state().popup_input_regions;
  if (auto it = memory.find(window); it != memory.end() && it->second == physical) return {};
  if (!services->windows->set_window_region(window, physical)) return std::unexpected(popup_region_text());
  memory[window] = std::move(physical);
  return {};
}

}  // namespace vantrell::ui
