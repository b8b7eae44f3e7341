#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/framework/app.h"
#include "ui/framework/element.h"
#include "ui/framework/image_cache.h"
#include "ui/framework/interactivity.h"
#include "ui/framework/styled.h"
#include "ui/framework/text_system.h"

namespace vantrell::ui {

// ---- nodes ----

class DivElement final : public Element {
 public:
  std::vector<AnyElement> children_;
  const char* kind() const override { return "div"; }
  std::span<const AnyElement> children() const override { return children_; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
};

class TextElement final : public Element, private LayoutMeasurer {
 public:
  std::string text;
  std::vector<TextRun> runs;
  std::shared_ptr<const ShapedText> shaped;  // as painted
  Hsla painted_color;
  const char* kind() const override { return "text"; }
  std::string inspected_text() const override { return shaped ? shaped->text() : text; }

 protected:
  LayoutId request_layout(Window& window) override;
  void paint_content(Window& window, const Style& style) override;

 private:
  Size measure(std::optional<float> known_width, std::optional<float> known_height, AvailableSpace available_width,
               AvailableSpace available_height) override;
  TextSystem* text_system_ = nullptr;
  TextStyle layout_style_;
};

class SvgElement final : public Element {
 public:
  std::string path;
  const char* kind() const override { return "svg"; }

 protected:
  LayoutId request_layout(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
};

enum class ObjectFit : uint8_t { Fill, Contain, Cover };

using ImageSource =
    std::variant<std::string, std::shared_ptr<const DecodedImage>, std::shared_ptr<const EncodedImage>>;

class ImgElement final : public Element, private LayoutMeasurer {
 public:
  ImageSource source;
  ObjectFit fit = ObjectFit::Fill;
  std::function<AnyElement()> fallback;
  const char* kind() const override { return "img"; }
  std::span<const AnyElement> children() const override;
  bool failed() const { return image_.isNull(); }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;

 private:
  Size measure(std::optional<float> known_width, std::optional<float> known_height, AvailableSpace available_width,
               AvailableSpace available_height) override;
  QImage image_;
  AnyElement fallback_element_;
};

class CanvasElement final : public Element {
 public:
  std::function<std::any(Bounds, Window&, App&)> prepaint_fn;
  std::function<void(Bounds, std::any&, Window&, App&)> paint_fn;
  const char* kind() const override { return "canvas"; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;

 private:
  std::any state_;
};

// An entity view embedded in the tree: rendered when the frame lays it out,
// and recorded so that a notify of the entity redraws this window.
class ViewElement final : public Element {
 public:
  EntityId entity = 0;
  std::function<AnyElement(Window&, App&)> render;
  const char* kind() const override { return "view"; }
  std::span<const AnyElement> children() const override { return {&child_, child_ ? 1u : 0u}; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;

 private:
  AnyElement child_;
};

// ---- builders ----

template <class Node>
class ElementHandle {
 public:
  ElementHandle() : node_(std::make_shared<Node>()) {}
  const std::shared_ptr<Node>& element_node() const { return node_; }
  Node& node() const { return *node_; }

 protected:
  std::shared_ptr<Node> node_;
};

class Div : public ElementHandle<DivElement>, public Styled<Div>, public Interactive<Div> {
 public:
  Div& child(AnyElement e) {
    if (e) node_->children_.push_back(std::move(e));
    return *this;
  }
  Div& children(std::vector<AnyElement> elements) {
    for (AnyElement& e : elements) child(std::move(e));
    return *this;
  }
  template <class T>
  Div& child_if(bool condition, T&& make) {
    if (condition) child(make());
    return *this;
  }
};

class Text : public ElementHandle<TextElement>, public Styled<Text>, public Interactive<Text> {};
class Svg : public ElementHandle<SvgElement>, public Styled<Svg>, public Interactive<Svg> {};
class Img : public ElementHandle<ImgElement>, public Styled<Img>, public Interactive<Img> {
 public:
  Img& object_fit(ObjectFit fit) {
    node_->fit = fit;
    return *this;
  }
  // Built and shown in place of the image when it cannot be loaded.
  Img& with_fallback(std::function<AnyElement()> make) {
    node_->fallback = std::move(make);
    return *this;
  }
};
class Canvas : public ElementHandle<CanvasElement>, public Styled<Canvas>, public Interactive<Canvas> {};

// A box; children paint in order (later ones above).
inline Div div() { return Div(); }

// A text run of the inherited style.
Text text(std::string content);
// Text with styled runs.
Text styled_text(std::string content, std::vector<TextRun> runs);

// An SVG asset drawn as a coverage mask in the text colour.
Svg svg(std::string path);

// An image: an asset path or a decoded image.
Img img(ImageSource source);

// A custom element: `prepaint(bounds, window, app) -> State` runs before
// painting (hitboxes, measurements), `paint(bounds, state, window, app)`
// paints.
template <class State, class Prepaint, class Paint>
Canvas canvas(Prepaint prepaint, Paint paint) {
  Canvas c;
  c.node().prepaint_fn = [prepaint = std::move(prepaint)](Bounds b, Window& w, App& a) mutable -> std::any {
    return std::any(prepaint(b, w, a));
  };
  c.node().paint_fn = [paint = std::move(paint)](Bounds b, std::any& state, Window& w, App& a) mutable {
    paint(b, *std::any_cast<State>(&state), w, a);
  };
  return c;
}

// Embeds the view of an entity whose type has
// `AnyElement render(Window&, Context<V>&)`.
template <class V>
AnyElement view(const Entity<V>& entity) {
  auto node = std::make_shared<ViewElement>();
  node->entity = entity.id();
  node->render = [entity](Window& window, App& app) {
    return entity.update(app, [&](V& v, Context<V>& cx) { return AnyElement(v.render(window, cx)); });
  };
  return AnyElement(node);
}

}  // namespace vantrell::ui
