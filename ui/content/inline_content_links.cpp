#include "ui/content/inline_content_links.h"

#include <algorithm>
#include <cmath>

#include "core/base/blake3.h"
#include "core/base/ui_language.h"

namespace vantrell::ui {
namespace {

void feed_link(Blake3Hasher& hasher, std::optional<std::size_t> link) {
  std::uint8_t bytes[8];
  std::uint64_t value = link ? static_cast<std::uint64_t>(*link) : UINT64_MAX;
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hasher.update(std::span(bytes, 8));
}

void feed_flag(Blake3Hasher& hasher, bool flag) {
  std::uint8_t byte = flag ? 1 : 0;
  hasher.update(std::span(&byte, 1));
}

// Containment with the edges included.
bool contains_closed(const Bounds& b, Point p) {
  return p.x >= b.left() && p.x <= b.right() && p.y >= b.top() && p.y <= b.bottom();
}

bool overlaps(const Bounds& a, const Bounds& b) {
  float w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
  float h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return w > 0 && h > 0;
}

}  // namespace

std::uint64_t inline_content_key(const std::vector<InlineItem>& items) {
  Blake3Hasher hasher;
  for (const auto& item : items) {
    if (const auto* text = std::get_if<InlineTextItem>(&item)) {
      hasher.update(text->text);
      feed_flag(hasher, text->highlighted);
      feed_link(hasher, text->link);
    } else if (const auto* atom = std::get_if<InlineAtomItem>(&item)) {
      if (const auto* swatch = std::get_if<InlineSwatchAtom>(&atom->atom)) {
        hasher.update(swatch->text);
        feed_flag(hasher, atom->highlighted);
        feed_link(hasher, atom->link);
      } else {
        hasher.update(std::string_view("object"));
      }
    } else {
      hasher.update(std::string_view("\n"));
    }
  }
  auto digest = hasher.finalize();
  std::uint64_t key = 0;
  for (int i = 7; i >= 0; --i) key = (key << 8) | digest[i];
  return key;
}

void resolve_hover(HoverCell& cell, std::uint64_t& stored_key, std::uint64_t new_key) {
  if (stored_key != new_key) cell.hovered = false;
  stored_key = new_key;
}

std::optional<Bounds> open_button_bounds(const HoverCell& cell, const std::vector<LinkHitRect>& links,
                                         const Bounds& element, std::size_t target_count) {
  if (!cell.hovered || cell.link >= target_count) return std::nullopt;
  auto rect = std::find_if(links.begin(), links.end(), [&](const LinkHitRect& r) {
    return r.link == cell.link && overlaps(r.bounds, element);
  });
  if (rect == links.end()) return std::nullopt;
  Size size{std::min(element.size.width, 40.0f),
            std::min(element.size.height, std::max(rect->bounds.size.height, 18.0f))};
  Point origin{std::max(std::min(rect->bounds.origin.x, element.right() - size.width), element.origin.x),
               std::max(std::min(rect->bounds.origin.y, element.bottom() - size.height), element.origin.y)};
  return Bounds{origin, size};
}

bool apply_hover_move(HoverCell& cell, Point pointer, const Bounds& element, const std::vector<LinkHitRect>& links,
                      const std::optional<Bounds>& button) {
  if (button && contains_closed(*button, pointer)) return false;
  HoverCell next;
  if (contains_closed(element, pointer)) {
    for (const auto& rect : links) {
      if (contains_closed(rect.bounds, pointer)) {
        next = {true, rect.link};
        break;
      }
    }
  }
  bool changed = next.hovered != cell.hovered || (next.hovered && next.link != cell.link);
  cell = next;
  return changed;
}

bool open_link_on_click(const LinkOpenConfig& config, std::size_t link, std::uint32_t click_count) {
  if (click_count >= 2 || link >= config.targets.size() || !config.on_open || !*config.on_open) return false;
  const auto& target = config.targets[link];
  (*config.on_open)(target.kind, target.text, config.item_key);
  return true;
}

std::string_view open_button_label() { return bilingual("打开", "Open"); }

Hsla swatch_hsla(const std::optional<Rgba8>& color) {
  if (!color) return {0, 0, 0, 0};
  float r = color->r / 255.0f, g = color->g / 255.0f, b = color->b / 255.0f;
  float max = std::max({r, g, b});
  float min = std::min({r, g, b});
  float l = (max + min) / 2;
  float s = 0;
  if (l > 0 && l < 1) s = l < 0.5f ? (max - min) / (2 * l) : (max - min) / (2 - 2 * l);
  float h = 0;
  if (max != min) {
    float d = max - min;
    if (max == r) {
      h = std::fmod((g - b) / d, 6.0f);
      if (h < 0) h += 6;
      h /= 6;
    } else if (max == g) {
      h = ((b - r) / d + 2) / 6;
    } else {
      h = ((r - g) / d + 4) / 6;
    }
  }
  return {h, s, l, color->a / 255.0f};
}

}  // namespace vantrell::ui
