#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/ui_language.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"
#include "ui/framework/desktop_window_host.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/menus/menu.h"
#include "ui/menus/menu_history.h"
#include "ui/native/native_platform.h"

// A simulated desktop with one monitor, an owner window, and a host whose
// popup session and keyboard binding are plain fields that record calls.
namespace vantrell::ui::testing {

namespace p = platform;

struct FakeMenuHost final : MenuHost {
  std::shared_ptr<p::sim::SimSession> desk;
  std::uint64_t current = 0;
  p::Hwnd popup_window = 0;
  p::Hwnd clipboard = 0;
  bool refuse_keyboard = false;
  struct Bind {
    std::uint64_t session;
    p::Hwnd window;
    std::uint64_t generation;
  };
  std::vector<Bind> binds;
  std::vector<std::uint64_t> resets;

  bool is_popup_session_current(std::uint64_t session) override { return current != 0 && current == session; }
  bool set_popup_session_window(std::uint64_t session, p::Hwnd window) override {
    if (!is_popup_session_current(session)) return false;
    popup_window = window;
    return true;
  }
  bool host_window_at_point(std::uint64_t session, std::int32_t x, std::int32_t y) override {
    if (!is_popup_session_current(session) || popup_window == 0) return false;
    const p::Hwnd hit = desk->window_from_point({x, y});
    return hit != 0 && desk->ancestor(hit, p::kGaRoot) == popup_window;
  }
  bool begin_context_menu_keyboard_session(std::uint64_t session, p::Hwnd window, std::uint64_t gen) override {
    binds.push_back({session, window, gen});
    return !refuse_keyboard && is_popup_session_current(session);
  }
  void reset_menu_keyboard_for_session(std::uint64_t session) override { resets.push_back(session); }
  p::Hwnd clipboard_window_handle() override { return clipboard; }
};

struct Blank {
  AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

struct MenuFixture {
  p::sim::TempFolder temp;
  p::sim::SimDesktop desktop = p::sim::make_test_desktop(temp.path());
  std::shared_ptr<p::sim::SimSession> s = desktop.session;
  // Bound before the app's windows exist and unbound after they are gone.
  struct Binding {
    explicit Binding(const std::shared_ptr<p::sim::SimSession>& s) { bind_native_platform({s, s, s, s, s->own_pid()}); }
    ~Binding() { unbind_native_platform(); }
  } binding{s};
  TestAppContext cx{std::make_shared<DesktopWindowHost>(desktop.session, desktop.session, desktop.session)};
  std::shared_ptr<FakeMenuHost> host = std::make_shared<FakeMenuHost>();
  Window* owner = nullptr;
  ContextMenuSlot slot;
  MenuAppearance appearance;
  std::uint8_t previous_language = swap_ui_language(2);

  MenuFixture() {
    s->set_monitors({p::sim::MonitorState{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    host->desk = s;
    host->current = 1;
    WindowOptions options;
    options.bounds = Bounds{{100, 100}, {420, 640}};
    owner = &cx.open_window<Blank>(options, [](Window&, App& app) {
      return app.new_entity<Blank>([] { return Blank{}; });
    });
    host->clipboard = owner->native_handle();
    appearance.font_family = "Noto Sans";
    appearance.themes = parse_design_tokens(builtin_design_tokens_document())->themes;
    appearance.icons = {{"chevron-right", "icons/chevron-right.svg"}};
  }
  ~MenuFixture() {
    swap_ui_language(previous_language);
  }

  Window& popup() { return *popup_window(slot, cx.app()); }
  p::Hwnd popup_hwnd() { return popup().native_handle(); }
  const ContextMenuPopup& view() { return slot.popup->read(cx.app()); }
  p::Rect popup_rect() { return *s->window_rect(popup_hwnd()); }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const InspectedText& t : frame_texts(popup().last_frame())) out.push_back(t.text);
    return out;
  }
  bool shows(const std::string& text) {
    auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  std::optional<Bounds> bounds(std::string_view id) { return element_bounds(popup().last_frame(), id); }
};

inline ContextMenuEntry item(std::string id, std::string label, bool compact = false, bool danger = false) {
  return MenuItem{std::move(label), std::move(id), danger, compact};
}

}  // namespace vantrell::ui::testing
