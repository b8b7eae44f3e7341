// The window table of the simulated session: classes, creation and
// destruction, the parent and owner trees, and window values.

#include <algorithm>

#include "core/base/text.h"
#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::uint32_t kErrorCannotFindWndClass = 1407;
constexpr std::uint32_t kErrorClassAlreadyExists = 1410;
constexpr std::uint32_t kErrorClassDoesNotExist = 1411;
// The system's own control classes: their windows keep their text and
// answer every message with the default procedure.
std::optional<std::string_view> predefined_class_name(std::string_view folded) {
  if (folded == "static") return "Static";
  if (folded == "edit") return "Edit";
  if (folded == "button") return "Button";
  return std::nullopt;
}

constexpr std::int32_t kUseDefault = kCwUseDefault;

std::string fold(std::string_view s) { return text::ascii_lower(s); }

}  // namespace

Window* SimSession::window_locked(Hwnd hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

std::uint64_t SimSession::module_handle() {
  if (take_failure(SimOp::ModuleHandle)) return 0;
  return 0x140000000;
}

bool SimSession::register_class(const WindowClass& window_class) {
  if (take_failure(SimOp::RegisterClass)) return false;
  Lock lk(mu_);
  const std::string key = fold(window_class.name);
  if (key.empty()) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  if (classes_.contains(key)) {
    set_last_error(kErrorClassAlreadyExists);
    return false;
  }
  classes_[key] = WindowClassEntry{window_class, current_thread_locked().pid};
  return true;
}

std::optional<WindowClass> SimSession::registered_class(std::string_view name) {
  Lock lk(mu_);
  auto it = classes_.find(fold(name));
  if (it == classes_.end()) return std::nullopt;
  return it->second.cls;
}

bool SimSession::unregister_class(std::string_view name) {
  Lock lk(mu_);
  const std::string key = fold(name);
  if (predefined_class_name(key) || classes_.erase(key) == 0) {
    set_last_error(kErrorClassDoesNotExist);
    return false;
  }
  return true;
}

Hwnd SimSession::new_window_locked(Window w) {
  const Hwnd hwnd = next_handle_;
  next_handle_ += 2;
  w.hwnd = hwnd;
  compute_default_insets_locked(w);
  if (!w.message_only && w.parent == 0) w.dpi = dpi_of_rect_locked(w.rect);
  const bool topmost = (w.ex_style & kWsExTopmost) != 0;
  if (w.message_only) {
    message_only_.push_back(hwnd);
  } else if (w.parent != 0) {
    Window* p = window_locked(w.parent);
    p->children.insert(p->children.begin(), hwnd);
  } else {
    auto pos = top_level_.begin();
    if (!topmost) {
      pos = std::find_if(top_level_.begin(), top_level_.end(), [&](Hwnd h) {
        return (windows_.at(h).ex_style & kWsExTopmost) == 0;
      });
    }
    top_level_.insert(pos, hwnd);
  }
  windows_.emplace(hwnd, std::move(w));
  return hwnd;
}

Hwnd SimSession::create_window(const CreateWindowSpec& spec) {
  if (take_failure(SimOp::CreateWindow)) return 0;
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  self.has_queue = true;
  Window w;
  const std::string key = fold(spec.class_name);
  if (const auto predefined = predefined_class_name(key)) {
    w.class_name = std::string(*predefined);
  } else {
    auto it = classes_.find(key);
    if (it == classes_.end()) {
      set_last_error(kErrorCannotFindWndClass);
      return 0;
    }
    w.class_name = it->second.cls.name;
    w.proc = it->second.cls.proc;
  }
  w.title = spec.title;
  w.pid = self.pid;
  w.tid = self.tid;
  w.style = spec.style;
  w.ex_style = spec.ex_style;
  if (spec.parent == kHwndMessage) {
    w.message_only = true;
  } else if (spec.parent != 0) {
    if (window_locked(spec.parent) == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return 0;
    }
    if ((spec.style & kWsChild) != 0) {
      w.parent = spec.parent;
    } else {
      w.owner = root_locked(spec.parent);
    }
  } else if ((spec.style & kWsChild) != 0) {
    set_last_error(1406);  // a child window needs a parent
    return 0;
  }
  const std::int32_t x = spec.x == kUseDefault ? 100 : spec.x;
  const std::int32_t y = spec.y == kUseDefault ? 100 : spec.y;
  const std::int32_t width = spec.width == kUseDefault ? 800 : std::max(0, spec.width);
  const std::int32_t height = spec.height == kUseDefault ? 600 : std::max(0, spec.height);
  w.rect = Rect{x, y, x + width, y + height};
  const Hwnd hwnd = new_window_locked(std::move(w));
  lk.unlock();
  // The window's own procedure sees its creation and may refuse it.
  const auto create_param = reinterpret_cast<std::intptr_t>(&spec);
  if (call_window_proc(hwnd, kWmNcCreate, 0, create_param) == 0 ||
      call_window_proc(hwnd, kWmCreate, 0, create_param) == -1) {
    destroy_window(hwnd);
    set_last_error(1400);
    return 0;
  }
  return hwnd;
}

void SimSession::collect_tree_locked(Hwnd hwnd, std::vector<Hwnd>& order) {
  order.push_back(hwnd);
  Window* w = window_locked(hwnd);
  if (w == nullptr) return;
  for (Hwnd c : std::vector<Hwnd>(w->children)) collect_tree_locked(c, order);
}

bool SimSession::destroy_window(Hwnd window) {
  std::vector<Hwnd> owned;
  {
    Lock lk(mu_);
    Window* w = window_locked(window);
    if (w == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return false;
    }
    ThreadState* t = thread_locked(w->tid);
    const bool scripted = t == nullptr || !t->live;
    if (!scripted && w->tid != current_thread_locked().tid) {
      set_last_error(kErrorAccessDenied);
      return false;
    }
    if (w->destroying) return true;
    w->destroying = true;
    for (Hwnd h : top_level_) {
      if (windows_.at(h).owner == window) owned.push_back(h);
    }
    if (scripted) {
      std::vector<Hwnd> order;
      collect_tree_locked(window, order);
      for (auto it = order.rbegin(); it != order.rend(); ++it) forget_window_locked(*it);
      for (Hwnd o : owned) {
        if (Window* ow = window_locked(o)) ow->owner = 0;
      }
      cv_.notify_all();
      return true;
    }
  }
  // Owned windows go first, then the window and its children: every window
  // of the tree sees WM_DESTROY (parents first), then WM_NCDESTROY (children
  // first).
  for (Hwnd o : owned) {
    if (!destroy_window(o)) {
      Lock lk(mu_);
      if (Window* ow = window_locked(o)) ow->owner = 0;
    }
  }
  std::vector<Hwnd> order;
  {
    Lock lk(mu_);
    if (Window* w = window_locked(window)) {
      if ((w->style & kWsVisible) != 0) {
        w->style &= ~kWsVisible;
        if (foreground_ == window) {
          const Hwnd next = next_activation_candidate_locked(window);
          foreground_ = 0;
          if (next != 0) activate_locked(next, false);
        }
      }
    }
    collect_tree_locked(window, order);
  }
  for (Hwnd h : order) call_window_proc(h, kWmDestroy, 0, 0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) call_window_proc(*it, kWmNcDestroy, 0, 0);
  Lock lk(mu_);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (window_locked(*it) != nullptr) forget_window_locked(*it);
  }
  cv_.notify_all();
  return true;
}

void SimSession::forget_window_locked(Hwnd hwnd) {
  Window* w = window_locked(hwnd);
  if (w == nullptr) return;
  for (Hwnd c : std::vector<Hwnd>(w->children)) forget_window_locked(c);
  if (w->message_only) {
    std::erase(message_only_, hwnd);
  } else if (w->parent != 0) {
    if (Window* p = window_locked(w->parent)) std::erase(p->children, hwnd);
  } else {
    std::erase(top_level_, hwnd);
  }
  for (auto& [h, other] : windows_) {
    if (other.owner == hwnd) other.owner = 0;
  }
  if (clipboard_.owner == hwnd) clipboard_.owner = 0;
  std::erase(clipboard_.listeners, hwnd);
  std::erase_if(hotkeys_, [&](const HotkeyEntry& e) { return e.hwnd == hwnd; });
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  drag_.targets.erase(hwnd);
  drag_.target_threads.erase(hwnd);
  drag_.program_targets.erase(hwnd);
  for (auto& [tid, t] : threads_) {
    if (t.active == hwnd) t.active = 0;
    if (t.focus == hwnd) t.focus = 0;
    if (t.capture == hwnd) t.capture = 0;
    if (t.menu_owner == hwnd) t.menu_owner = 0;
  }
  if (pending_foreground_ && pending_foreground_->hwnd == hwnd) pending_foreground_.reset();
  const bool was_foreground = foreground_ == hwnd;
  windows_.erase(hwnd);
  if (was_foreground) {
    foreground_ = 0;
    const Hwnd next = next_activation_candidate_locked(0);
    if (next != 0) activate_locked(next, false);
  }
}

bool SimSession::is_window(Hwnd window) {
  Lock lk(mu_);
  return window_locked(window) != nullptr;
}

bool SimSession::visible_locked(const Window& w) {
  if ((w.style & kWsVisible) == 0) return false;
  for (Hwnd p = w.parent; p != 0;) {
    Window* pw = window_locked(p);
    if (pw == nullptr || (pw->style & kWsVisible) == 0) return false;
    p = pw->parent;
  }
  return true;
}

bool SimSession::is_window_visible(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w != nullptr && visible_locked(*w);
}

bool SimSession::is_iconic(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w != nullptr && (w->style & kWsMinimize) != 0;
}

bool SimSession::is_zoomed(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w != nullptr && (w->style & kWsMaximize) != 0;
}

bool SimSession::is_child(Hwnd parent, Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  while (w != nullptr && w->parent != 0) {
    if (w->parent == parent) return true;
    w = window_locked(w->parent);
  }
  return false;
}

WindowThreadProcess SimSession::window_thread_process(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return {};
  }
  return WindowThreadProcess{w->tid, w->pid};
}

std::uint32_t SimSession::window_pid_locked(Hwnd hwnd) {
  Window* w = window_locked(hwnd);
  return w == nullptr ? 0 : w->pid;
}

std::optional<std::string> SimSession::class_name(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return std::nullopt;
  }
  return w->class_name;
}

std::optional<std::string> SimSession::window_text(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return std::nullopt;
  }
  return w->title;
}

bool SimSession::set_window_text(Hwnd window, std::string_view text) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  w->title = std::string(text);
  return true;
}

Hwnd SimSession::parent(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return 0;
  if ((w->style & kWsChild) != 0) return w->parent;
  if ((w->style & kWsPopup) != 0) return w->owner;
  return 0;
}

std::vector<Hwnd>& SimSession::z_list_locked(const Window& w) {
  if (w.message_only) return message_only_;
  if (w.parent != 0) return window_locked(w.parent)->children;
  return top_level_;
}

Hwnd SimSession::get_window(Hwnd window, std::uint32_t relation) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return 0;
  }
  if (relation == kGwOwner) return w->parent == 0 ? w->owner : 0;
  if (relation == kGwChild) return w->children.empty() ? 0 : w->children.front();
  const std::vector<Hwnd>& list = z_list_locked(*w);
  auto it = std::find(list.begin(), list.end(), window);
  if (it == list.end()) return 0;
  switch (relation) {
    case kGwHwndFirst:
      return list.front();
    case kGwHwndLast:
      return list.back();
    case kGwHwndNext:
      return std::next(it) == list.end() ? 0 : *std::next(it);
    case kGwHwndPrev:
      return it == list.begin() ? 0 : *std::prev(it);
    default:
      set_last_error(kErrorInvalidParameter);
      return 0;
  }
}

Hwnd SimSession::root_locked(Hwnd hwnd) {
  Window* w = window_locked(hwnd);
  if (w == nullptr) return 0;
  while (w->parent != 0) {
    Window* p = window_locked(w->parent);
    if (p == nullptr) break;
    w = p;
  }
  return w->hwnd;
}

Hwnd SimSession::root_owner_locked(Hwnd hwnd) {
  Hwnd h = root_locked(hwnd);
  for (int i = 0; i < 64 && h != 0; ++i) {
    Window* w = window_locked(h);
    if (w == nullptr || w->owner == 0) break;
    h = w->owner;
  }
  return h;
}

Hwnd SimSession::ancestor(Hwnd window, std::uint32_t kind) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr || window == desktop_hwnd_) return 0;
  switch (kind) {
    case kGaParent:
      return w->parent != 0 ? w->parent : desktop_hwnd_;
    case kGaRoot:
      return root_locked(window);
    case kGaRootOwner:
      return root_owner_locked(window);
    default:
      return 0;
  }
}

Hwnd SimSession::desktop_window() { return desktop_hwnd_; }

Hwnd SimSession::shell_window() {
  Lock lk(mu_);
  return shell_hwnd_;
}

std::int64_t SimSession::get_window_long(Hwnd window, std::int32_t index) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return 0;
  }
  switch (index) {
    case kGwlStyle:
      return w->style;
    case kGwlExStyle:
      return w->ex_style;
    case kGwlpHwndParent:
      return static_cast<std::int64_t>(w->parent != 0 ? w->parent : w->owner);
    case kGwlpUserData:
      return w->user_data;
    case kGwlId:
      return w->id;
    default:
      set_last_error(1413);  // invalid index
      return 0;
  }
}

std::int64_t SimSession::set_window_long(Hwnd window, std::int32_t index, std::int64_t value) {
  if (take_failure(SimOp::SetWindowLong)) return 0;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return 0;
  }
  if (w->pid != current_thread_locked().pid) {
    set_last_error(kErrorAccessDenied);
    return 0;
  }
  switch (index) {
    case kGwlStyle:
    case kGwlExStyle: {
      const bool ex = index == kGwlExStyle;
      auto change = std::make_shared<StyleChange>();
      change->old_style = ex ? w->ex_style : w->style;
      change->new_style = static_cast<std::uint32_t>(value);
      const auto lp = reinterpret_cast<std::intptr_t>(change.get());
      notify_window(lk, window, kWmStyleChanging, static_cast<std::uint64_t>(static_cast<std::int64_t>(index)), lp,
                    change);
      w = window_locked(window);
      if (w == nullptr) return 0;
      std::uint32_t& slot = ex ? w->ex_style : w->style;
      const std::uint32_t old = slot;
      slot = change->new_style;
      change->old_style = old;
      notify_window(lk, window, kWmStyleChanged, static_cast<std::uint64_t>(static_cast<std::int64_t>(index)), lp,
                    change);
      return old;
    }
    case kGwlpHwndParent: {
      if (w->parent != 0) return static_cast<std::int64_t>(w->parent);
      const Hwnd old = w->owner;
      const Hwnd next = static_cast<Hwnd>(value);
      if (next != 0 && window_locked(next) == nullptr) {
        set_last_error(kErrorInvalidWindowHandle);
        return 0;
      }
      w->owner = next == 0 ? 0 : root_locked(next);
      return static_cast<std::int64_t>(old);
    }
    case kGwlpUserData: {
      const std::int64_t old = w->user_data;
      w->user_data = value;
      return old;
    }
    case kGwlId: {
      const std::int64_t old = w->id;
      w->id = value;
      return old;
    }
    default:
      set_last_error(1413);
      return 0;
  }
}

bool SimSession::set_prop(Hwnd window, std::string_view name, std::uint64_t value) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  w->props[fold(name)] = value;
  return true;
}

std::uint64_t SimSession::get_prop(Hwnd window, std::string_view name) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return 0;
  auto it = w->props.find(fold(name));
  return it == w->props.end() ? 0 : it->second;
}

std::uint64_t SimSession::remove_prop(Hwnd window, std::string_view name) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return 0;
  auto it = w->props.find(fold(name));
  if (it == w->props.end()) return 0;
  const std::uint64_t v = it->second;
  w->props.erase(it);
  return v;
}

std::vector<Hwnd> SimSession::enum_windows() {
  Lock lk(mu_);
  return top_level_;
}

std::vector<Hwnd> SimSession::enum_child_windows(Hwnd parent) {
  Lock lk(mu_);
  std::vector<Hwnd> out;
  Window* w = window_locked(parent);
  if (w == nullptr) return out;
  std::vector<Hwnd> order;
  collect_tree_locked(parent, order);
  out.assign(order.begin() + 1, order.end());
  return out;
}

Hwnd SimSession::find_window(Hwnd parent, std::string_view class_name, std::string_view title) {
  Lock lk(mu_);
  const std::vector<Hwnd>& list = parent == kHwndMessage ? message_only_ : top_level_;
  for (Hwnd h : list) {
    const Window& w = windows_.at(h);
    if (!class_name.empty() && !text::equals_ascii_ci(w.class_name, class_name)) continue;
    if (!title.empty() && w.title != title) continue;
    return h;
  }
  return 0;
}

}  // namespace vantrell::platform::sim
