#include "core/paste/host/toast_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantrell {
namespace {

std::int32_t ceil_i32(double v) {
  const double c = std::ceil(v);
  if (!(c > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (c >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(c);
}

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

ToastPlacement fit(const ToastPlacement& stored, std::optional<double> content_width, double content_height,
                   double ratio) {
  const double s = ratio > 0.1 ? ratio : stored.scale_y;
  const double sx = ratio > 0.1 ? ratio : stored.scale_x;
  const platform::Rect& work = stored.work;
  const std::int32_t margin_y = ceil_i32(14 * s);
  const std::int32_t margin_x = ceil_i32(14 * sx);
  std::int64_t needed = std::max<std::int64_t>(ceil_i32(content_height * s), 1) + ceil_i32(8 * s);
  needed = std::max<std::int64_t>(needed, 1);
  needed = std::min<std::int64_t>(needed, std::max<std::int64_t>(static_cast<std::int64_t>(work.height()) - margin_y, 1));
  const std::int32_t current_height = stored.rect.height();
  const std::int32_t height = saturate(current_height > 0 ? std::max<std::int64_t>(needed, current_height) : needed);
  std::int32_t width = std::max(stored.rect.width(), 1);
  if (content_width) width = std::max(ceil_i32(*content_width * sx), 1);

  std::int64_t x = 0, y = 0;
  switch (stored.kind) {
    case 1:
      x = static_cast<std::int64_t>(work.right) - margin_x - width;
      y = static_cast<std::int64_t>(work.top) + margin_y;
      break;
    case 2:
      x = static_cast<std::int64_t>(work.right) - margin_x - width;
      y = static_cast<std::int64_t>(work.bottom) - margin_y - height;
      break;
    default:
      x = work.left + std::max<std::int64_t>(static_cast<std::int64_t>(work.width()) - width, 0) / 2;
      y = static_cast<std::int64_t>(work.bottom) - margin_y - height;
      break;
  }
  // Cut to the work area and kept inside it.
  const std::int64_t w = std::min<std::int64_t>(width, std::max(work.width(), 1));
  const std::int64_t h = std::min<std::int64_t>(height, std::max(work.height(), 1));
  x = std::clamp<std::int64_t>(x, work.left, std::max<std::int64_t>(work.right - w, work.left));
  y = std::clamp<std::int64_t>(y, work.top, std::max<std::int64_t>(work.bottom - h, work.top));
  ToastPlacement placed = stored;
  placed.rect = platform::Rect{saturate(x), saturate(y), saturate(x + w), saturate(y + h)};
  return placed;
}

}  // namespace

ToastPlacement toast_geometry_for_height(const ToastPlacement& stored, double content_height, double ratio) {
  return fit(stored, std::nullopt, content_height, ratio);
}

ToastPlacement toast_geometry_for_size(const ToastPlacement& stored, double content_width, double content_height,
                                       double ratio) {
  if (!std::isfinite(content_width) || !std::isfinite(content_height) || content_width <= 0 || content_height <= 0) {
    return stored;
  }
  return fit(stored, content_width, content_height, ratio);
}

}  // namespace vantrell
