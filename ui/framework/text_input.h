#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/framework/app.h"
#include "ui/framework/geometry.h"

// The text-input interface between the window and the focused text field:
// typed characters and input-method composition go through it. Ranges are
// counted in UTF-16 code units here and only here; texts are UTF-8.
namespace vantrell::ui {

class Window;

struct Utf16Range {
  std::size_t start = 0;
  std::size_t end = 0;
  bool empty() const { return start >= end; }
  std::size_t length() const { return end > start ? end - start : 0; }
  friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

struct SelectedTextRange {
  Utf16Range range;
  bool reversed = false;  // the caret is at the start
  friend bool operator==(const SelectedTextRange&, const SelectedTextRange&) = default;
};

struct TextForRange {
  std::string text;
  Utf16Range actual;  // the range the text really covers
};

// What a text field answers and does for the window while it has the focus.
class InputHandler {
 public:
  virtual ~InputHandler() = default;
  virtual std::optional<SelectedTextRange> selected_text_range(Window& window, App& app) = 0;
  virtual std::optional<Utf16Range> marked_text_range(Window& window, App& app) = 0;
  virtual std::optional<TextForRange> text_for_range(Utf16Range range, Window& window, App& app) = 0;
  // Replaces `range` (the composition, else the selection, when none) with
  // `text`; typing arrives here without a range.
  virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window& window,
                                     App& app) = 0;
  // Replaces like replace_text_in_range and marks the new text as the
  // composition; `selected` is the selection within the new text.
  virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                              std::optional<Utf16Range> selected, Window& window, App& app) = 0;
  // Ends the composition, keeping its text.
  virtual void unmark_text(Window& window, App& app) = 0;
  // Window bounds of the range (where the input method places its window).
  virtual std::optional<Bounds> bounds_for_range(Utf16Range range, Window& window, App& app) = 0;
  virtual std::optional<std::size_t> character_index_for_point(Point point, Window& window, App& app) = 0;
};

// Forwards the interface to an entity V, which implements it with a
// Context<V>& in place of App& and `bounds_for_range` also given the bounds
// of the element that registered it. Calls do nothing once V is gone.
template <class V>
class EntityInputHandler final : public InputHandler {
 public:
  EntityInputHandler(const Entity<V>& view, Bounds element_bounds)
      : view_(view.downgrade()), element_bounds_(element_bounds) {}

  std::optional<SelectedTextRange> selected_text_range(Window& w, App& app) override {
    return flat(view_.update(app, [&](V& v, Context<V>& cx) { return v.selected_text_range(w, cx); }));
  }
  std::optional<Utf16Range> marked_text_range(Window& w, App& app) override {
    return flat(view_.update(app, [&](V& v, Context<V>& cx) { return v.marked_text_range(w, cx); }));
  }
  std::optional<TextForRange> text_for_range(Utf16Range range, Window& w, App& app) override {
    return flat(view_.update(app, [&](V& v, Context<V>& cx) { return v.text_for_range(range, w, cx); }));
  }
  void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window& w, App& app) override {
    view_.update(app, [&](V& v, Context<V>& cx) { v.replace_text_in_range(range, text, w, cx); });
  }
  void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                      std::optional<Utf16Range> selected, Window& w, App& app) override {
    view_.update(app, [&](V& v, Context<V>& cx) { v.replace_and_mark_text_in_range(range, text, selected, w, cx); });
  }
  void unmark_text(Window& w, App& app) override {
    view_.update(app, [&](V& v, Context<V>& cx) { v.unmark_text(w, cx); });
  }
  std::optional<Bounds> bounds_for_range(Utf16Range range, Window& w, App& app) override {
    return flat(
        view_.update(app, [&](V& v, Context<V>& cx) { return v.bounds_for_range(range, element_bounds_, w, cx); }));
  }
  std::optional<std::size_t> character_index_for_point(Point point, Window& w, App& app) override {
    return flat(view_.update(app, [&](V& v, Context<V>& cx) { return v.character_index_for_point(point, w, cx); }));
  }

 private:
  template <class T>
  static std::optional<T> flat(std::optional<std::optional<T>> v) {
    return v ? std::move(*v) : std::nullopt;
  }
  WeakEntity<V> view_;
  Bounds element_bounds_;
};

template <class V>
std::shared_ptr<InputHandler> entity_input_handler(const Entity<V>& view, Bounds element_bounds) {
  return std::make_shared<EntityInputHandler<V>>(view, element_bounds);
}

}  // namespace vantrell::ui
