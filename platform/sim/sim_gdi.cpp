// Device contexts and bitmaps of the simulated session. Windows draw through
// their painters: into a memory bitmap for WM_PRINT, onto the screen for
// screen captures.

#include <algorithm>
#include <cstring>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::size_t kLargestBitmapBytes = std::size_t{1} << 30;
// What the screen shows where no window is (blue, green, red, unused).
constexpr std::uint8_t kDesktopColour[4] = {0x90, 0x60, 0x30, 0x00};
// What a window without a painter shows on the screen.
constexpr std::uint8_t kBlankWindow[4] = {0xFF, 0xFF, 0xFF, 0x00};

struct Layer {
  Painter painter;
  Rect rect;  // where the layer lands in the target
};

// Paints the layers, bottom first, into a target of the given size.
void paint_layers(const std::vector<Layer>& layers, std::int32_t width, std::int32_t height,
                  std::vector<std::uint8_t>& target) {
  for (const Layer& layer : layers) {
    const std::int32_t lw = layer.rect.width();
    const std::int32_t lh = layer.rect.height();
    if (lw <= 0 || lh <= 0) continue;
    std::vector<std::uint8_t> own(static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh) * 4);
    // The layer starts from what lies below it, so unpainted pixels stay.
    for (std::int32_t y = 0; y < lh; ++y) {
      for (std::int32_t x = 0; x < lw; ++x) {
        const std::int32_t tx = layer.rect.left + x;
        const std::int32_t ty = layer.rect.top + y;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
        std::memcpy(&own[(static_cast<std::size_t>(y) * lw + x) * 4],
                    &target[(static_cast<std::size_t>(ty) * width + tx) * 4], 4);
      }
    }
    if (layer.painter) {
      layer.painter(lw, lh, own.data());
    } else {
      for (std::size_t i = 0; i < own.size(); i += 4) std::memcpy(&own[i], kBlankWindow, 4);
    }
    for (std::int32_t y = 0; y < lh; ++y) {
      for (std::int32_t x = 0; x < lw; ++x) {
        const std::int32_t tx = layer.rect.left + x;
        const std::int32_t ty = layer.rect.top + y;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
        std::memcpy(&target[(static_cast<std::size_t>(ty) * width + tx) * 4],
                    &own[(static_cast<std::size_t>(y) * lw + x) * 4], 4);
      }
    }
  }
}

}  // namespace

std::uint64_t SimSession::new_bitmap_locked(std::int32_t width, std::int32_t height, bool dib_section) {
  const std::uint64_t h = next_handle_++;
  Bitmap b;
  b.width = width;
  b.height = height;
  b.dib_section = dib_section;
  b.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(std::abs(height)) * 4, 0);
  bitmaps_[h] = std::move(b);
  return h;
}

GdiHandle SimSession::get_dc(Hwnd window) {
  if (take_failure(SimOp::GetDc)) return 0;
  Lock lk(mu_);
  if (window != 0 && window_locked(window) == nullptr) {
    set_last_error(1400);
    return 0;
  }
  const GdiHandle dc = next_handle_++;
  dcs_[dc] = DeviceContext{window, false, 0, 0};
  return dc;
}

bool SimSession::release_dc(Hwnd /*window*/, GdiHandle dc) {
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end() || it->second.memory) return false;
  dcs_.erase(it);
  return true;
}

GdiHandle SimSession::create_compatible_dc(GdiHandle dc) {
  if (take_failure(SimOp::CreateCompatibleDc)) return 0;
  Lock lk(mu_);
  if (dc != 0 && !dcs_.contains(dc)) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  const GdiHandle h = next_handle_++;
  const std::uint64_t stock = new_bitmap_locked(1, 1, false);  // a fresh context holds a 1 × 1 bitmap
  dcs_[h] = DeviceContext{0, true, stock, stock};
  return h;
}

bool SimSession::delete_dc(GdiHandle dc) {
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end() || !it->second.memory) return false;
  bitmaps_.erase(it->second.default_bitmap);
  dcs_.erase(it);
  return true;
}

GdiHandle SimSession::create_compatible_bitmap(GdiHandle /*dc*/, std::int32_t width, std::int32_t height) {
  if (take_failure(SimOp::CreateBitmap)) return 0;
  if (width <= 0 || height <= 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > kLargestBitmapBytes) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  Lock lk(mu_);
  return new_bitmap_locked(width, height, false);
}

std::optional<DibSection> SimSession::create_dib_section(GdiHandle /*dc*/, std::int32_t width, std::int32_t height) {
  if (take_failure(SimOp::CreateBitmap)) return std::nullopt;
  if (width <= 0 || height == 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(std::abs(height)) * 4 > kLargestBitmapBytes) {
    set_last_error(kErrorInvalidParameter);
    return std::nullopt;
  }
  Lock lk(mu_);
  const std::uint64_t h = new_bitmap_locked(width, height, true);
  return DibSection{h, bitmaps_[h].pixels.data()};
}

GdiHandle SimSession::select_object(GdiHandle dc, GdiHandle object) {
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end() || !it->second.memory || !bitmaps_.contains(object)) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  const GdiHandle previous = it->second.selected;
  it->second.selected = object;
  return previous;
}

bool SimSession::delete_object(GdiHandle object) {
  Lock lk(mu_);
  if (fonts_.erase(object) != 0) return true;
  auto it = bitmaps_.find(object);
  if (it == bitmaps_.end() || it->second.owned_by_clipboard) return false;
  for (const auto& [h, dc] : dcs_) {
    if (dc.selected == object) return false;  // still selected into a context
  }
  bitmaps_.erase(it);
  return true;
}

std::optional<BitmapInfo> SimSession::bitmap_info(GdiHandle bitmap) {
  Lock lk(mu_);
  auto it = bitmaps_.find(bitmap);
  if (it == bitmaps_.end()) {
    set_last_error(kErrorInvalidHandle);
    return std::nullopt;
  }
  return BitmapInfo{it->second.width, it->second.height, it->second.width * 4, 1, 32};
}

bool SimSession::pat_blt(GdiHandle dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         std::uint32_t rop) {
  if (rop != kRopBlackness && rop != kRopWhiteness) return false;
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end()) return false;
  if (!it->second.memory) return true;  // drawing on a window's surface leaves no trace here
  Bitmap& b = bitmaps_.at(it->second.selected);
  const std::uint8_t v = rop == kRopWhiteness ? 0xFF : 0x00;
  const std::int32_t rows = std::abs(b.height);
  for (std::int32_t r = std::max(0, y); r < std::min(rows, y + height); ++r) {
    for (std::int32_t c = std::max(0, x); c < std::min(b.width, x + width); ++c) {
      std::uint8_t* p = &b.pixels[(static_cast<std::size_t>(r) * b.width + c) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 0;
    }
  }
  return true;
}

void SimSession::compose_screen_locked(Lock& lk, Rect area, std::vector<std::uint8_t>& out) {
  const std::int32_t w = std::max(0, area.width());
  const std::int32_t h = std::max(0, area.height());
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  for (std::size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], kDesktopColour, 4);
  std::vector<Layer> layers;
  for (auto it = top_level_.rbegin(); it != top_level_.rend(); ++it) {
    const Window& win = windows_.at(*it);
    if ((win.style & (kWsVisible | kWsMinimize)) != kWsVisible) continue;
    std::vector<Hwnd> tree;
    collect_tree_locked(*it, tree);
    for (Hwnd t : tree) {
      const Window& tw = windows_.at(t);
      if (!visible_locked(tw)) continue;
      const Rect r = screen_rect_locked(tw);
      layers.push_back(Layer{tw.painter, Rect{r.left - area.left, r.top - area.top, r.right - area.left,
                                              r.bottom - area.top}});
    }
  }
  lk.unlock();
  paint_layers(layers, w, h, out);
  lk.lock();
}

void SimSession::print_window(Hwnd hwnd, GdiHandle dc) {
  std::vector<Layer> layers;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> canvas;
  std::uint64_t bitmap = 0;
  {
    Lock lk(mu_);
    auto it = dcs_.find(dc);
    Window* w = window_locked(hwnd);
    if (it == dcs_.end() || !it->second.memory || w == nullptr) return;
    bitmap = it->second.selected;
    const Bitmap& b = bitmaps_.at(bitmap);
    width = b.width;
    height = std::abs(b.height);
    canvas = b.pixels;
    const Rect origin = screen_rect_locked(*w);
    std::vector<Hwnd> tree;
    collect_tree_locked(hwnd, tree);
    for (Hwnd t : tree) {
      const Window& tw = windows_.at(t);
      if (t != hwnd && !visible_locked(tw)) continue;
      if (!tw.painter) continue;  // a window without a painter draws nothing
      const Rect r = screen_rect_locked(tw);
      layers.push_back(
          Layer{tw.painter, Rect{r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top}});
    }
  }
  if (layers.empty()) return;
  paint_layers(layers, width, height, canvas);
  Lock lk(mu_);
  auto it = bitmaps_.find(bitmap);
  if (it != bitmaps_.end() && it->second.pixels.size() == canvas.size()) it->second.pixels = std::move(canvas);
}

bool SimSession::bit_blt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         GdiHandle src, std::int32_t src_x, std::int32_t src_y, std::uint32_t rop) {
  if ((rop & ~kRopCaptureBlt) != kRopSrcCopy) return false;
  Lock lk(mu_);
  auto d = dcs_.find(dst);
  auto s = dcs_.find(src);
  if (d == dcs_.end() || s == dcs_.end()) return false;
  if (!d->second.memory) return true;
  std::vector<std::uint8_t> pixels;
  if (s->second.memory) {
    const Bitmap& sb = bitmaps_.at(s->second.selected);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (std::int32_t r = 0; r < height; ++r) {
      for (std::int32_t c = 0; c < width; ++c) {
        const std::int32_t sx = src_x + c;
        const std::int32_t sy = src_y + r;
        if (sx < 0 || sy < 0 || sx >= sb.width || sy >= std::abs(sb.height)) continue;
        std::memcpy(&pixels[(static_cast<std::size_t>(r) * width + c) * 4],
                    &sb.pixels[(static_cast<std::size_t>(sy) * sb.width + sx) * 4], 4);
      }
    }
  } else {
    Rect origin{0, 0, 0, 0};
    if (s->second.window != 0) {
      if (Window* w = window_locked(s->second.window)) origin = client_screen_rect_locked(*w);
    }
    const Rect area{origin.left + src_x, origin.top + src_y, origin.left + src_x + width,
                    origin.top + src_y + height};
    compose_screen_locked(lk, area, pixels);
  }
  d = dcs_.find(dst);
  if (d == dcs_.end()) return false;
  auto bit = bitmaps_.find(d->second.selected);
  if (bit == bitmaps_.end()) return false;
  Bitmap& db = bit->second;
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      const std::int32_t tx = x + c;
      const std::int32_t ty = y + r;
      if (tx < 0 || ty < 0 || tx >= db.width || ty >= std::abs(db.height)) continue;
      std::memcpy(&db.pixels[(static_cast<std::size_t>(ty) * db.width + tx) * 4],
                  &pixels[(static_cast<std::size_t>(r) * width + c) * 4], 4);
    }
  }
  return true;
}

std::int32_t SimSession::get_dib_bits(GdiHandle dc, GdiHandle bitmap, std::uint32_t start, std::uint32_t lines,
                                      std::uint8_t* bits, const BitmapInfoHeader& header, std::uint32_t usage) {
  if (take_failure(SimOp::GetDibBits)) return 0;
  Lock lk(mu_);
  if (!dcs_.contains(dc) || usage != kDibRgbColors) return 0;
  auto it = bitmaps_.find(bitmap);
  if (it == bitmaps_.end()) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  const Bitmap& b = it->second;
  if (header.bit_count != 32 || header.compression != kBiRgb || header.width != b.width) return 0;
  const std::int32_t rows = std::abs(b.height);
  if (bits == nullptr) return rows;
  const bool top_down = header.height < 0;
  std::int32_t copied = 0;
  for (std::uint32_t i = start; i < static_cast<std::uint64_t>(start) + lines && i < static_cast<std::uint32_t>(rows);
       ++i) {
    const std::int32_t source = top_down ? static_cast<std::int32_t>(i) : rows - 1 - static_cast<std::int32_t>(i);
    std::memcpy(bits + static_cast<std::size_t>(i - start) * b.width * 4,
                &b.pixels[static_cast<std::size_t>(source) * b.width * 4], static_cast<std::size_t>(b.width) * 4);
    ++copied;
  }
  return copied;
}

bool SimSession::gdi_flush() { return true; }

namespace {

void put_pixel(Bitmap& b, std::int32_t x, std::int32_t y, ColorRef colour) {
  if (x < 0 || y < 0 || x >= b.width || y >= std::abs(b.height)) return;
  std::uint8_t* p = &b.pixels[(static_cast<std::size_t>(y) * b.width + x) * 4];
  p[0] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
  p[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>(colour & 0xFF);
  p[3] = 0;
}

}  // namespace

bool SimSession::stretch_blt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             GdiHandle src, std::int32_t src_x, std::int32_t src_y, std::int32_t src_width,
                             std::int32_t src_height, std::uint32_t rop) {
  if ((rop & ~kRopCaptureBlt) != kRopSrcCopy || width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0) {
    return false;
  }
  Lock lk(mu_);
  auto d = dcs_.find(dst);
  auto s = dcs_.find(src);
  if (d == dcs_.end() || s == dcs_.end()) return false;
  if (!d->second.memory) return true;
  if (!s->second.memory) return false;  // only memory sources are drawn from here
  const Bitmap source = bitmaps_.at(s->second.selected);
  Bitmap& target = bitmaps_.at(d->second.selected);
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t sy = src_y + static_cast<std::int32_t>(static_cast<std::int64_t>(r) * src_height / height);
    for (std::int32_t c = 0; c < width; ++c) {
      const std::int32_t sx = src_x + static_cast<std::int32_t>(static_cast<std::int64_t>(c) * src_width / width);
      if (sx < 0 || sy < 0 || sx >= source.width || sy >= std::abs(source.height)) continue;
      const std::uint8_t* p = &source.pixels[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
      put_pixel(target, x + c, y + r, static_cast<ColorRef>(p[2]) | (static_cast<ColorRef>(p[1]) << 8) |
                                          (static_cast<ColorRef>(p[0]) << 16));
    }
  }
  return true;
}

bool SimSession::fill_rect(GdiHandle dc, Rect rect, ColorRef colour) {
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end()) return false;
  if (!it->second.memory) return true;
  Bitmap& b = bitmaps_.at(it->second.selected);
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    for (std::int32_t x = rect.left; x < rect.right; ++x) put_pixel(b, x, y, colour);
  }
  return true;
}

bool SimSession::frame_rect(GdiHandle dc, Rect rect, ColorRef colour) {
  Lock lk(mu_);
  auto it = dcs_.find(dc);
  if (it == dcs_.end()) return false;
  framed_rects_.push_back({rect, colour});
  if (!it->second.memory) return true;
  Bitmap& b = bitmaps_.at(it->second.selected);
  for (std::int32_t x = rect.left; x < rect.right; ++x) {
    put_pixel(b, x, rect.top, colour);
    put_pixel(b, x, rect.bottom - 1, colour);
  }
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    put_pixel(b, rect.left, y, colour);
    put_pixel(b, rect.right - 1, y, colour);
  }
  return true;
}

GdiHandle SimSession::create_font(const FontSpec& spec) {
  if (spec.height <= 0) return 0;
  Lock lk(mu_);
  const GdiHandle h = next_handle_++;
  fonts_[h] = spec;
  return h;
}

bool SimSession::draw_text(GdiHandle dc, std::string_view text, Rect rect, GdiHandle font, ColorRef colour,
                           std::uint32_t /*format*/) {
  Lock lk(mu_);
  if (!dcs_.contains(dc)) return false;
  const auto f = fonts_.find(font);
  drawn_texts_.push_back({std::string(text), rect, colour, f == fonts_.end() ? FontSpec{} : f->second});
  return true;
}

std::vector<SimSession::DrawnText> SimSession::drawn_texts() {
  Lock lk(mu_);
  return drawn_texts_;
}

std::vector<SimSession::FramedRect> SimSession::framed_rects() {
  Lock lk(mu_);
  return framed_rects_;
}

std::size_t SimSession::live_fonts() {
  Lock lk(mu_);
  return fonts_.size();
}


bool SimSession::print_window(Hwnd window, GdiHandle dc, std::uint32_t flags) {
  if (take_failure(SimOp::PrintWindow)) return false;
  {
    Lock lk(mu_);
    Window* w = window_locked(window);
    if (w == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return false;
    }
    auto it = dcs_.find(dc);
    if (it == dcs_.end() || !it->second.memory) {
      set_last_error(kErrorInvalidParameter);
      return false;
    }
    if (w->hung) return false;
    if (w->print_needs_full_content && (flags & kPwRenderFullContent) == 0) return true;
  }
  print_window(window, dc);
  return true;
}

}  // namespace vantrell::platform::sim
