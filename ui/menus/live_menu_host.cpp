#include "ui/menus/live_menu_host.h"

#include "core/paste/host/surface_window_registry.h"
#include "core/windows/host/popup_sessions.h"
#include "platform/desktop.h"
#include "platform/window_system.h"

namespace vantrell::ui {

namespace {

class LiveMenuHost final : public MenuHost {
 public:
  LiveMenuHost(Host host, MenuKeyboardCalls keyboard) : host_(std::move(host)), keyboard_(std::move(keyboard)) {}

  bool is_popup_session_current(std::uint64_t session) override {
    return vantrell::is_popup_session_current(host_, session);
  }
  bool set_popup_session_window(std::uint64_t session, platform::Hwnd window) override {
    if (!vantrell::set_popup_session_window(host_, session, window)) return false;
    recorded_ = {session, window};
    return true;
  }
  bool host_window_at_point(std::uint64_t session, std::int32_t x, std::int32_t y) override {
    if (recorded_.first != session || recorded_.second == 0 || !vantrell::is_popup_session_current(host_, session)) {
      return false;
    }
    platform::WindowSystem& windows = *host_.shared->desktop->windows;
    const platform::Hwnd window = recorded_.second;
    const auto rect = windows.window_rect(window);
    if (!rect || !rect->contains({x, y}) || !windows.is_window_visible(window)) return false;
    const platform::Hwnd under = windows.window_from_point({x, y});
    return under != 0 && windows.ancestor(under, platform::kGaRoot) == window;
  }
  bool begin_context_menu_keyboard_session(std::uint64_t session, platform::Hwnd window,
                                           std::uint64_t generation) override {
    return keyboard_.begin && keyboard_.begin(host_, session, window, generation);
  }
  void reset_menu_keyboard_for_session(std::uint64_t session) override {
    if (keyboard_.reset) keyboard_.reset(host_, session);
  }
  platform::Hwnd clipboard_window_handle() override { return vantrell::clipboard_window_handle(host_); }

 private:
  Host host_;
  MenuKeyboardCalls keyboard_;
  // The popup window this handle recorded last, with its session.
  std::pair<std::uint64_t, platform::Hwnd> recorded_{0, 0};
};

}  // namespace

MenuHostRef live_menu_host(Host host, MenuKeyboardCalls keyboard) {
  return std::make_shared<LiveMenuHost>(std::move(host), std::move(keyboard));
}

}  // namespace vantrell::ui
