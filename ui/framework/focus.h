#pragma once

#include <cstdint>
#include <memory>

namespace vantrell::ui {

class Window;

using FocusId = uint64_t;

namespace detail {
struct FocusCell {
  FocusId id = 0;
};
}  // namespace detail

class WeakFocusHandle;

// Names a focusable element across frames. The element that tracks the
// handle takes key events while it has the focus; a window's focus goes
// away when the last copy of the focused handle does.
class FocusHandle {
 public:
  // An empty handle (focuses nothing); `create()` makes a real one.
  FocusHandle() = default;
  static FocusHandle create();

  FocusId id() const { return cell_ ? cell_->id : 0; }
  explicit operator bool() const { return cell_ != nullptr; }
  WeakFocusHandle downgrade() const;

  // Moves the window's focus to this handle now.
  void focus(Window& window) const;
  bool is_focused(const Window& window) const;
  // This handle's element or an element inside it has the focus (as of the
  // window's last frame).
  bool contains_focused(const Window& window) const;

  friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id() == b.id(); }

  // Framework use.
  const std::shared_ptr<const detail::FocusCell>& cell() const { return cell_; }

 private:
  std::shared_ptr<const detail::FocusCell> cell_;
};

class WeakFocusHandle {
 public:
  WeakFocusHandle() = default;
  explicit WeakFocusHandle(const FocusHandle& h) : cell_(h.cell()), id_(h.id()) {}
  FocusId id() const { return id_; }
  bool alive() const { return !cell_.expired(); }

 private:
  std::weak_ptr<const detail::FocusCell> cell_;
  FocusId id_ = 0;
};

inline WeakFocusHandle FocusHandle::downgrade() const { return WeakFocusHandle(*this); }

}  // namespace vantrell::ui
