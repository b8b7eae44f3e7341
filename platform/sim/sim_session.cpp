// Construction of the simulated session and the scripted programs that live
// in it.

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

SimSession::SimSession(SimOptions options)
    : options_(std::move(options)),
      clock_(options_.clock != nullptr ? options_.clock : &system_clock()),
      hook_timeout_(options_.hook_timeout) {
  Lock lk(mu_);
  // The desktop window belongs to the system; it is the root of every
  // top-level window and what lies under the pointer where no window is.
  const std::uint32_t system_tid = new_thread_locked(0, false).tid;
  Window desktop;
  desktop.class_name = "#32769";
  desktop.pid = 0;
  desktop.tid = system_tid;
  desktop.style = kWsVisible | kWsPopup;
  desktop.rect = Rect{0, 0, 1920, 1080};
  desktop.hwnd = next_handle_;
  next_handle_ += 2;
  desktop_hwnd_ = desktop.hwnd;
  windows_.emplace(desktop_hwnd_, std::move(desktop));
  monitors_.push_back(MonitorState{Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 96, true});
}

SimSession::~SimSession() = default;

void SimSession::attach_to(Desktop& desktop) {
  auto self = shared_from_this();
  desktop.windows = self;
  desktop.messages = self;
  desktop.clipboard = self;
  desktop.global_memory = self;
  desktop.input = self;
  desktop.hooks = self;
  desktop.hotkeys = self;
  desktop.monitors = self;
  desktop.gdi = self;
  desktop.drag_drop = self;
  desktop.tray = self;
}

std::uint32_t SimSession::create_program(std::string image_path) {
  const std::uint32_t registered = options_.register_program ? options_.register_program(image_path) : 0;
  Lock lk(mu_);
  std::uint32_t pid = registered;
  if (pid == 0) {
    pid = next_pid_;
    next_pid_ += 4;
  }
  programs_[pid] = std::move(image_path);
  program_threads_[pid] = new_thread_locked(pid, false).tid;
  return pid;
}

std::uint32_t SimSession::create_program_thread(std::uint32_t pid) {
  Lock lk(mu_);
  return new_thread_locked(pid, false).tid;
}

std::uint32_t SimSession::program_main_thread(std::uint32_t pid) {
  Lock lk(mu_);
  auto it = program_threads_.find(pid);
  return it == program_threads_.end() ? 0 : it->second;
}

std::optional<std::string> SimSession::program_image(std::uint32_t pid) {
  Lock lk(mu_);
  auto it = programs_.find(pid);
  if (it == programs_.end()) return std::nullopt;
  return it->second;
}

Hwnd SimSession::create_program_window(const ProgramWindowSpec& spec) {
  Lock lk(mu_);
  std::uint32_t tid = spec.tid;
  if (tid == 0) {
    auto it = program_threads_.find(spec.pid);
    if (it == program_threads_.end()) return 0;
    tid = it->second;
  }
  ThreadState* t = thread_locked(tid);
  if (t == nullptr || t->live) return 0;
  Window w;
  w.class_name = spec.class_name;
  w.title = spec.title;
  w.pid = spec.pid;
  w.tid = tid;
  w.style = spec.style | (spec.visible ? kWsVisible : 0) | (spec.minimized ? kWsMinimize : 0) |
            (spec.maximized ? kWsMaximize : 0) | (spec.parent != 0 ? kWsChild : 0);
  w.ex_style = spec.ex_style;
  w.rect = spec.rect;
  w.message_only = spec.message_only;
  w.text_field = spec.text_field;
  if (spec.parent != 0) {
    if (window_locked(spec.parent) == nullptr) return 0;
    w.parent = spec.parent;
  } else if (spec.owner != 0) {
    if (window_locked(spec.owner) == nullptr) return 0;
    w.owner = root_locked(spec.owner);
  }
  const Hwnd h = new_window_locked(std::move(w));
  cv_.notify_all();
  return h;
}

void SimSession::end_program(std::uint32_t pid) {
  Lock lk(mu_);
  std::vector<Hwnd> doomed;
  for (auto& [h, w] : windows_) {
    if (w.pid == pid && h != desktop_hwnd_) doomed.push_back(h);
  }
  for (Hwnd h : doomed) {
    if (window_locked(h) != nullptr) forget_window_locked(h);
  }
  std::erase_if(hotkeys_, [&](const HotkeyEntry& e) { return e.pid == pid; });
  std::erase_if(threads_, [&](const auto& entry) { return entry.second.pid == pid && !entry.second.live; });
  programs_.erase(pid);
  program_threads_.erase(pid);
  if (clipboard_.held_pid == pid) {
    clipboard_.held_until.reset();
    clipboard_.held_pid = 0;
  }
  cv_.notify_all();
}

void SimSession::set_window_handler(Hwnd window, ScriptedHandler handler) {
  Lock lk(mu_);
  if (Window* w = window_locked(window)) w->scripted = std::move(handler);
}

void SimSession::set_painter(Hwnd window, Painter painter) {
  Lock lk(mu_);
  if (Window* w = window_locked(window)) w->painter = std::move(painter);
}

void SimSession::set_hung(Hwnd window, bool hung) {
  Lock lk(mu_);
  if (Window* w = window_locked(window)) w->hung = hung;
  cv_.notify_all();
}

void SimSession::set_print_needs_full_content(Hwnd window, bool on) {
  Lock lk(mu_);
  if (Window* w = window_locked(window)) w->print_needs_full_content = on;
}

void SimSession::add_program(std::uint32_t pid, std::string image_path) {
  Lock lk(mu_);
  if (programs_.contains(pid)) return;
  programs_[pid] = std::move(image_path);
  program_threads_[pid] = new_thread_locked(pid, false).tid;
}

Hwnd SimSession::create_shell_window(std::uint32_t pid) {
  if (pid == 0) {
    pid = create_program("C:\\Windows\\explorer.exe");
  } else {
    add_program(pid, "C:\\Windows\\explorer.exe");
  }
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.class_name = "Progman";
  spec.title = "Program Manager";
  spec.style = kWsPopup | kWsClipChildren | kWsClipSiblings;
  spec.rect = virtual_screen();
  const Hwnd h = create_program_window(spec);
  Lock lk(mu_);
  place_locked(h, kHwndBottom);
  shell_hwnd_ = h;
  return h;
}

}  // namespace vantrell::platform::sim
