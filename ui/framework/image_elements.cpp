#include <algorithm>
#include <cmath>

#include "ui/framework/elements.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

Svg svg(std::string path) {
  Svg s;
  s.node().path = std::move(path);
  return s;
}

Img img(ImageSource source) {
  Img i;
  i.node().source = std::move(source);
  return i;
}

LayoutId SvgElement::request_layout(Window& window) { return window.layout_engine().add_leaf(&style); }

void SvgElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  window.paint_svg(path, bounds, window.text_style().color);
}

std::span<const AnyElement> ImgElement::children() const {
  return {&fallback_element_, fallback_element_ ? 1u : 0u};
}

LayoutId ImgElement::request_layout(Window& window) {
  App& app = window.app();
  if (const auto* path = std::get_if<std::string>(&source)) {
    image_ = app.image_cache().asset_image(app.asset_source(), *path);
  } else if (const auto* decoded = std::get_if<std::shared_ptr<const DecodedImage>>(&source)) {
    image_ = app.image_cache().decoded(*decoded);
  } else {
    bool animated = false;
    image_ = app.image_cache().encoded(std::get<std::shared_ptr<const EncodedImage>>(source), app.clock().steady_now(),
                                       &animated);
    // Animations advance on the framework's clock, one frame at a time.
    if (animated) window.request_animation_frame();
  }
  fallback_element_ = AnyElement();
  if (image_.isNull() && fallback) {
    fallback_element_ = fallback();
    if (fallback_element_) {
      LayoutId child = fallback_element_->layout(window);
      return window.layout_engine().add_node(&style, std::span<const LayoutId>(&child, 1));
    }
  }
  return window.layout_engine().add_leaf(&style, this);
}

Size ImgElement::measure(std::optional<float> known_width, std::optional<float> known_height, AvailableSpace,
                         AvailableSpace) {
  if (image_.isNull()) return {known_width.value_or(0), known_height.value_or(0)};
  float w = static_cast<float>(image_.width());
  float h = static_cast<float>(image_.height());
  // One known side keeps the aspect ratio.
  if (known_width && !known_height && w > 0) return {*known_width, *known_width * h / w};
  if (known_height && !known_width && h > 0) return {*known_height * w / h, *known_height};
  return {known_width.value_or(w), known_height.value_or(h)};
}

void ImgElement::prepaint_content(Window& window) {
  if (fallback_element_) fallback_element_->prepaint(window, bounds.origin);
}

void ImgElement::paint_content(Window& window, const Style& s) {
  paint_box(window, s);
  if (fallback_element_) {
    fallback_element_->paint(window);
    return;
  }
  if (image_.isNull() || bounds.empty()) return;
  const float iw = static_cast<float>(image_.width());
  const float ih = static_cast<float>(image_.height());
  Bounds target = bounds;
  QRectF source(0, 0, iw, ih);
  const float sx = bounds.size.width / iw;
  const float sy = bounds.size.height / ih;
  if (fit == ObjectFit::Cover) {
    // Scale to cover the box and crop the middle.
    float scale = std::max(sx, sy);
    float cw = bounds.size.width / scale;
    float ch = bounds.size.height / scale;
    source = QRectF((iw - cw) / 2, (ih - ch) / 2, cw, ch);
  } else if (fit == ObjectFit::Contain) {
    float scale = std::min(sx, sy);
    Size sz{iw * scale, ih * scale};
    target = {{bounds.left() + (bounds.size.width - sz.width) / 2, bounds.top() + (bounds.size.height - sz.height) / 2},
              sz};
  }
  window.display_list().push(ImageCmd{target, image_, source, s.corner_radii});
}

}  // namespace vantrell::ui
