#include "ui/native/caption_regions.h"

#include <cmath>
#include <limits>

#include "ui/framework/window.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

bool finite(float v) { return std::isfinite(v); }

}  // namespace

void remove_caption_region(Hwnd window) { native_thread_state().captions.erase(window); }

void invalidate_caption_region(Hwnd window) {
  auto& captions = native_thread_state().captions;
  if (auto it = captions.find(window); it != captions.end()) {
    it->second.valid = false;
    it->second.holes.clear();
  }
}

void publish_caption_region(Hwnd raw, const CaptionFrame& frame, Bounds rect) {
  auto window = resolve_native_window(raw);
  if (!window) return;
  const float s = frame.scale;
  const float w = frame.viewport_width;
  const float h = frame.viewport_height;
  auto usable_pixels = [](double v) { return v >= 1 && v <= 2147483647.0; };
  const double dpi = std::clamp(std::round(static_cast<double>(s) * 96.0), 0.0, 4294967295.0);
  if (!finite(s) || !finite(w) || !finite(h) || s > 16 || w <= 0 || h <= 0 ||
      !usable_pixels(std::round(static_cast<double>(w) * s)) ||
      !usable_pixels(std::round(static_cast<double>(h) * s)) || std::isnan(dpi) || dpi == 0) {
    remove_caption_region(*window);
    return;
  }
  const Bounds clipped = rect.intersect(frame.content_mask);
  if (!finite(clipped.origin.x) || !finite(clipped.origin.y) || !finite(clipped.size.width) ||
      !finite(clipped.size.height) || clipped.size.width < 0 || clipped.size.height < 0) {
    remove_caption_region(*window);
    return;
  }
  CaptionRegion region;
  region.caption.left = std::max(clipped.origin.x, 0.0f);
  region.caption.top = std::max(clipped.origin.y, 0.0f);
  const float right = clipped.origin.x + clipped.size.width;
  const float bottom = clipped.origin.y + clipped.size.height;
  region.caption.right = std::isnan(right) ? w : std::min(right, w);
  region.caption.bottom = std::isnan(bottom) ? h : std::min(bottom, h);
  region.enabled = region.caption.right > region.caption.left && region.caption.bottom > region.caption.top;
  region.client_width = saturate_i32(std::round(static_cast<double>(w) * s));
  region.client_height = saturate_i32(std::round(static_cast<double>(h) * s));
  region.dpi = static_cast<std::uint32_t>(dpi);
  region.valid = true;
  native_thread_state().captions.insert_or_assign(*window, std::move(region));
}

void publish_caption_region(Window& window, Bounds rect) {
  const Size viewport = window.viewport_size();
  publish_caption_region(window.native_handle(),
                         CaptionFrame{viewport.width, viewport.height, window.scale_factor(), window.content_mask()},
                         rect);
}

void add_caption_hole(Hwnd raw, const Bounds& content_mask, Bounds rect) {
  const Bounds clipped = rect.intersect(content_mask);
  if (!(clipped.size.width > 0) || !(clipped.size.height > 0)) return;
  auto window = resolve_native_window(raw);
  if (!window) return;
  auto& captions = native_thread_state().captions;
  auto it = captions.find(*window);
  if (it == captions.end()) return;
  CaptionRegion& region = it->second;
  if (!finite(clipped.origin.x) || !finite(clipped.origin.y) || !finite(clipped.size.width) ||
      !finite(clipped.size.height) || clipped.origin.x < 0 || clipped.origin.y < 0) {
    region.valid = false;
    return;
  }
  if (!region.enabled) return;
  CaptionRect hole;
  hole.left = std::max<double>(clipped.origin.x, region.caption.left);
  hole.top = std::max<double>(clipped.origin.y, region.caption.top);
  hole.right = std::min<double>(clipped.right(), region.caption.right);
  hole.bottom = std::min<double>(clipped.bottom(), region.caption.bottom);
  if (hole.right > hole.left && hole.bottom > hole.top) region.holes.push_back(hole);
}

void add_caption_hole(Window& window, Bounds rect) {
  add_caption_hole(window.native_handle(), window.content_mask(), rect);
}

CaptionHit caption_hit_test(Hwnd window, std::int32_t x, std::int32_t y, std::int32_t client_width,
                            std::int32_t client_height, std::uint32_t dpi) {
  const auto& captions = native_thread_state().captions;
  auto it = captions.find(window);
  if (it == captions.end()) return CaptionHit::Unknown;
  const CaptionRegion& region = it->second;
  if (!region.valid || region.client_width != client_width || region.client_height != client_height ||
      region.dpi != dpi) {
    return CaptionHit::Unknown;
  }
  if (x < 0 || y < 0 || x >= client_width || y >= client_height || !region.enabled) return CaptionHit::NotCaption;
  const float scale = static_cast<float>(dpi) / 96.0f;
  const double px = static_cast<float>(x) / scale;
  const double py = static_cast<float>(y) / scale;
  const CaptionRect& c = region.caption;
  if (!(px >= c.left && px < c.right && py >= c.top && py < c.bottom)) return CaptionHit::NotCaption;
  for (const CaptionRect& hole : region.holes) {
    if (px >= hole.left && px <= hole.right && py >= hole.top && py <= hole.bottom) return CaptionHit::NotCaption;
  }
  return CaptionHit::Caption;
}

}  // namespace vantrell::ui
