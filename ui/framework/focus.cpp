#include "ui/framework/focus.h"

#include <atomic>

#include "ui/framework/window.h"

namespace vantrell::ui {

FocusHandle FocusHandle::create() {
  static std::atomic<FocusId> last{0};
  FocusHandle h;
  h.cell_ = std::make_shared<const detail::FocusCell>(detail::FocusCell{++last});
  return h;
}

void FocusHandle::focus(Window& window) const { window.focus(*this); }

bool FocusHandle::is_focused(const Window& window) const { return cell_ && window.focused() == id(); }

bool FocusHandle::contains_focused(const Window& window) const { return cell_ && window.focus_path_contains(id()); }

}  // namespace vantrell::ui
