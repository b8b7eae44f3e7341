#pragma once

// A host over the simulated desktop with the window registry, the
// surfaces' part and the input and paste parts, and a fake of the super
// menu's sessions.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/input/input_state.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/surfaces/host/keyboard_session_routing.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell::testing {

class FakeMenus : public MenuSessionSource {
 public:
  SuperMenuFacts super_menu(const HostState&) const override { return facts; }
  std::optional<std::optional<platform::Hwnd>> session_target(std::string_view id) const override {
    const auto it = sessions.find(std::string(id));
    if (it == sessions.end()) return std::nullopt;
    return it->second;
  }

  SuperMenuFacts facts;
  std::map<std::string, std::optional<platform::Hwnd>> sessions;
};

class SurfacesHost {
 public:
  explicit SurfacesHost(HostServices services = {}) : windows_(std::move(services)) {
    auto state = lock_host_state(*host().shared);
    auto& parts = state->parts;
    parts.put(std::make_shared<NativeSurfaceState>());
    parts.put(std::make_shared<InputState>());
    parts.put(std::make_shared<SequentialPasteState>());
    parts.put(std::make_shared<QuickPasteState>());
    input_ = parts.find<InputState>();
    input_->session_keys = route_session_keys;
    input_->reset_session_keys = reset_session_keys;
    input_->session_mouse_press = route_session_mouse_press;
    parts.find<NativeSurfaceState>()->menus = menus_;
  }

  template <class F>
  auto with(F&& f) {
    auto state = lock_host_state(*host().shared);
    auto r = window_registry(*state);
    return f(*state, *r, *native_surface_state(*state));
  }

  // The history window shown, visible, active and in front, with its
  // popup session `popup` (0: none) on the history window itself.
  platform::Hwnd show_clipboard(std::uint64_t popup = 0) {
    const platform::Hwnd window = desktop().open_own_window();
    with([&](HostState& s, WindowRegistry& r, NativeSurfaceState&) {
      s.clipboard_visible = true;
      s.clipboard_window_active = true;
      r.surfaces.flags.clipboard_shown = true;
      r.surfaces.windows.clipboard = window;
      if (popup != 0) {
        r.surfaces.popup = PopupSessionState{true, popup, "clipboard"};
        r.surfaces.popup_window = window;
      }
    });
    return window;
  }

  const Host& host() const { return windows_.host(); }
  PasteDesktop& desktop() { return windows_.desktop(); }
  InputShared& input() { return *input_->shared; }
  std::shared_ptr<FakeMenus> menus() { return menus_; }

 private:
  std::shared_ptr<FakeMenus> menus_ = std::make_shared<FakeMenus>();
  WindowsHost windows_;
  InputState* input_ = nullptr;
};

}  // namespace vantrell::testing
