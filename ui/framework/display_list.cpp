#include "ui/framework/display_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QPainter>
#include <QPainterPath>

#include "ui/framework/pixel_commands.h"

namespace vantrell::ui {

DisplayList::DisplayList() = default;
DisplayList::~DisplayList() = default;
DisplayList::DisplayList(DisplayList&&) noexcept = default;
DisplayList& DisplayList::operator=(DisplayList&&) noexcept = default;

void DisplayList::clear() { commands_.clear(); }
void DisplayList::push(QuadCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(ShadowCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(GlyphsCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(ImageCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(MaskCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(PushClipCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(PopClipCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(PushOpacityCmd cmd) { commands_.emplace_back(std::move(cmd)); }
void DisplayList::push(PopOpacityCmd cmd) { commands_.emplace_back(std::move(cmd)); }
std::size_t DisplayList::size() const { return commands_.size(); }

namespace {

QColor to_qcolor(Hsla c) { return QColor::fromRgba(to_argb32(c)); }

QRectF to_rect(const Bounds& b) { return {b.origin.x, b.origin.y, b.size.width, b.size.height}; }

QPainterPath rounded_path(const Bounds& b, Corners r) {
  QPainterPath path;
  QRectF rect = to_rect(b);
  if (!r.any()) {
    path.addRect(rect);
    return path;
  }
  const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  path.moveTo(x + r.top_left, y);
  path.lineTo(x + w - r.top_right, y);
  if (r.top_right > 0) path.arcTo(x + w - 2 * r.top_right, y, 2 * r.top_right, 2 * r.top_right, 90, -90);
  path.lineTo(x + w, y + h - r.bottom_right);
  if (r.bottom_right > 0)
    path.arcTo(x + w - 2 * r.bottom_right, y + h - 2 * r.bottom_right, 2 * r.bottom_right, 2 * r.bottom_right, 0, -90);
  path.lineTo(x + r.bottom_left, y + h);
  if (r.bottom_left > 0) path.arcTo(x, y + h - 2 * r.bottom_left, 2 * r.bottom_left, 2 * r.bottom_left, 270, -90);
  path.lineTo(x, y + r.top_left);
  if (r.top_left > 0) path.arcTo(x, y, 2 * r.top_left, 2 * r.top_left, 180, -90);
  path.closeSubpath();
  return path;
}

// Three box-blur passes per axis approximate a Gaussian of `sigma`.
void blur_alpha(QImage& img, float sigma) {
  if (sigma <= 0) return;
  const int w = img.width(), h = img.height();
  int box = std::max(1, static_cast<int>(std::lround(sigma * 1.7f)));  // ~ sqrt(12 s^2 / 3 + 1)
  std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
  auto pass = [&](uchar* base, int count, int stride) {
    for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = base[i * stride];
    int radius = box / 2;
    int sum = 0;
    int window = 2 * radius + 1;
    auto at = [&](int i) { return (i < 0 || i >= count) ? 0 : line[static_cast<std::size_t>(i)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
      base[i * stride] = static_cast<uchar>(sum / window);
      sum += at(i + radius + 1) - at(i - radius);
    }
  };
  for (int repeat = 0; repeat < 3; ++repeat) {
    for (int y = 0; y < h; ++y) pass(img.scanLine(y), w, 1);
    for (int x = 0; x < w; ++x) pass(img.bits() + x, h, static_cast<int>(img.bytesPerLine()));
  }
}

struct ShadowKey {
  int w, h;
  float tl, tr, br, bl, blur, spread;
  friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
};
struct ShadowKeyHash {
  std::size_t operator()(const ShadowKey& k) const {
    std::size_t h = std::hash<int>()(k.w) * 31 + std::hash<int>()(k.h);
    for (float f : {k.tl, k.tr, k.br, k.bl, k.blur, k.spread}) h = h * 31 + std::hash<float>()(f);
    return h;
  }
};
struct TintKey {
  qint64 image;
  uint32_t argb;
  friend bool operator==(const TintKey&, const TintKey&) = default;
};
struct TintKeyHash {
  std::size_t operator()(const TintKey& k) const { return std::hash<qint64>()(k.image) * 31 + k.argb; }
};

// Two generations: what was used this frame and what was used the frame
// before; anything older is dropped.
template <class K, class V, class H>
struct FrameCache {
  std::unordered_map<K, V, H> current;
  std::unordered_map<K, V, H> previous;
  V* find(const K& k) {
    if (auto it = current.find(k); it != current.end()) return &it->second;
    if (auto it = previous.find(k); it != previous.end()) {
      auto [inserted, ok] = current.emplace(k, std::move(it->second));
      previous.erase(it);
      return &inserted->second;
    }
    return nullptr;
  }
  V& insert(const K& k, V v) { return current.insert_or_assign(k, std::move(v)).first->second; }
  void finish_frame() {
    previous.swap(current);
    current.clear();
  }
};

}  // namespace

Corners clamp_radii(Corners r, Size size) {
  float limit = std::max(0.0f, std::min(size.width, size.height) / 2);
  return {std::min(r.top_left, limit), std::min(r.top_right, limit), std::min(r.bottom_right, limit),
          std::min(r.bottom_left, limit)};
}

struct DisplayListPainter::Caches {
  // Alpha-only shadow images in device pixels (with the blur margin).
  FrameCache<ShadowKey, QImage, ShadowKeyHash> shadows;
  FrameCache<TintKey, QImage, TintKeyHash> tints;
};

DisplayListPainter::DisplayListPainter() : caches_(std::make_unique<Caches>()) {}
DisplayListPainter::~DisplayListPainter() = default;

void DisplayListPainter::finish_frame() {
  caches_->shadows.finish_frame();
  caches_->tints.finish_frame();
}

void DisplayListPainter::paint(const DisplayList& list, QPainter& painter, float scale) {
  painter.save();
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  for (const DisplayCmd& cmd : list.commands()) {
    if (const auto* q = std::get_if<QuadCmd>(&cmd)) {
      if (q->bounds.empty()) continue;
      Corners radii = clamp_radii(q->radii, q->bounds.size);
      QPainterPath outer = rounded_path(q->bounds, radii);
      if (q->background && !q->background->is_transparent()) {
        painter.fillPath(outer, to_qcolor(*q->background));
      }
      const Edges& bw = q->border_widths;
      if ((bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0) && !q->border_color.is_transparent()) {
        Bounds inner{{q->bounds.left() + bw.left, q->bounds.top() + bw.top},
                     {std::max(0.0f, q->bounds.size.width - bw.horizontal()),
                      std::max(0.0f, q->bounds.size.height - bw.vertical())}};
        Corners inner_radii{std::max(0.0f, radii.top_left - std::max(bw.left, bw.top)),
                            std::max(0.0f, radii.top_right - std::max(bw.right, bw.top)),
                            std::max(0.0f, radii.bottom_right - std::max(bw.right, bw.bottom)),
                            std::max(0.0f, radii.bottom_left - std::max(bw.left, bw.bottom))};
        QPainterPath ring = outer;
        if (!inner.empty()) ring = outer.subtracted(rounded_path(inner, inner_radii));
        painter.fillPath(ring, to_qcolor(q->border_color));
      }
    } else if (const auto* s = std::get_if<ShadowCmd>(&cmd)) {
      const BoxShadow& sh = s->shadow;
      if (sh.color.is_transparent()) continue;
      Bounds box{{s->bounds.left() - sh.spread_radius, s->bounds.top() - sh.spread_radius},
                 {s->bounds.size.width + 2 * sh.spread_radius, s->bounds.size.height + 2 * sh.spread_radius}};
      if (box.empty()) continue;
      Corners radii = clamp_radii(s->radii, s->bounds.size);
      auto grow = [&](float r) { return r > 0 ? std::max(0.0f, r + sh.spread_radius) : 0.0f; };
      radii = {grow(radii.top_left), grow(radii.top_right), grow(radii.bottom_right), grow(radii.bottom_left)};
      float margin = sh.blur_radius;  // the blur spreads about one radius beyond the box
      ShadowKey key{static_cast<int>(std::ceil(box.size.width * scale)), static_cast<int>(std::ceil(box.size.height * scale)),
                    radii.top_left, radii.top_right, radii.bottom_right, radii.bottom_left, sh.blur_radius * scale,
                    sh.spread_radius};
      QImage* shadow = caches_->shadows.find(key);
      if (shadow == nullptr) {
        int pad = static_cast<int>(std::ceil(margin * scale));
        QImage img(key.w + 2 * pad, key.h + 2 * pad, QImage::Format_Alpha8);
        img.fill(0);
        {
          QPainter p(&img);
          p.setRenderHint(QPainter::Antialiasing, true);
          p.translate(pad, pad);
          p.scale(scale, scale);
          p.fillPath(rounded_path({{0, 0}, box.size}, radii), Qt::black);
        }
        blur_alpha(img, sh.blur_radius * scale / 2);
        shadow = &caches_->shadows.insert(key, std::move(img));
      }
      // Tint by drawing the alpha image as the mask of a colour fill.
      TintKey tint_key{shadow->cacheKey(), to_argb32(sh.color)};
      QImage* tinted = caches_->tints.find(tint_key);
      if (tinted == nullptr) {
        QImage t(shadow->size(), QImage::Format_ARGB32_Premultiplied);
        t.fill(to_qcolor(sh.color));
        QPainter p(&t);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, *shadow);
        p.end();
        tinted = &caches_->tints.insert(tint_key, std::move(t));
      }
      float pad_logical = std::ceil(margin * scale) / scale;
      QRectF target(box.left() + sh.offset.x - pad_logical, box.top() + sh.offset.y - pad_logical,
                    tinted->width() / scale, tinted->height() / scale);
      // The shadow shows only outside the box that casts it.
      painter.save();
      QPainterPath outside;
      outside.addRect(target.adjusted(-1, -1, 1, 1));
      outside = outside.subtracted(rounded_path(s->bounds, clamp_radii(s->radii, s->bounds.size)));
      painter.setClipPath(outside, Qt::IntersectClip);
      painter.drawImage(target, *tinted);
      painter.restore();
    } else if (const auto* g = std::get_if<GlyphsCmd>(&cmd)) {
      painter.setPen(to_qcolor(g->color));
      painter.drawGlyphRun(QPointF(g->origin.x, g->origin.y), g->run);
    } else if (const auto* im = std::get_if<ImageCmd>(&cmd)) {
      if (im->bounds.empty() || im->image.isNull()) continue;
      Corners radii = clamp_radii(im->radii, im->bounds.size);
      if (radii.any()) {
        painter.save();
        painter.setClipPath(rounded_path(im->bounds, radii), Qt::IntersectClip);
        painter.drawImage(to_rect(im->bounds), im->image, im->source);
        painter.restore();
      } else {
        painter.drawImage(to_rect(im->bounds), im->image, im->source);
      }
    } else if (const auto* m = std::get_if<MaskCmd>(&cmd)) {
      if (m->bounds.empty() || m->mask.isNull() || m->color.is_transparent()) continue;
      TintKey key{m->mask.cacheKey(), to_argb32(m->color)};
      QImage* tinted = caches_->tints.find(key);
      if (tinted == nullptr) {
        QImage t(m->mask.size(), QImage::Format_ARGB32_Premultiplied);
        t.fill(to_qcolor(m->color));
        QPainter p(&t);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, m->mask);
        p.end();
        tinted = &caches_->tints.insert(key, std::move(t));
      }
      painter.drawImage(to_rect(m->bounds), *tinted);
    } else if (const auto* c = std::get_if<PushClipCmd>(&cmd)) {
      painter.save();
      Corners radii = clamp_radii(c->radii, c->bounds.size);
      if (radii.any()) {
        painter.setClipPath(rounded_path(c->bounds, radii), Qt::IntersectClip);
      } else {
        painter.setClipRect(to_rect(c->bounds), Qt::IntersectClip);
      }
    } else if (std::holds_alternative<PopClipCmd>(cmd) || std::holds_alternative<PopOpacityCmd>(cmd)) {
      painter.restore();
    } else if (const auto* o = std::get_if<PushOpacityCmd>(&cmd)) {
      painter.save();
      painter.setOpacity(painter.opacity() * o->opacity);
    }
  }
  painter.restore();
}

}  // namespace vantrell::ui
