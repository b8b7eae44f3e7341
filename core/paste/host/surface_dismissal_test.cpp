#include "core/paste/host/surface_dismissal.h"

#include <gtest/gtest.h>

#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {
namespace {

using testing::PasteHost;

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

template <class F>
void with_surfaces(PasteHost& p, F f) {
  auto state = lock_host_state(*p.host().shared);
  f(*state->parts.find<SurfaceCommandState>());
}

TEST(SurfaceDismissal, HideRequestAlwaysAnswersOk) {
  PasteHost p(false);
  int fifo_resets = 0;
  with_surfaces(p, [&](SurfaceCommandState& s) {
    s.flags.clipboard_shown = true;
    s.keyboard.reset_fifo_keyboard_session = [&] { ++fifo_resets; };
  });
  for (int i = 0; i < 2; ++i) {
    const auto reply = clip_window_hide(p.host(), json::Value());
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply->find("ok")->as_bool(), true);
  }
  with_surfaces(p, [&](SurfaceCommandState& s) { EXPECT_FALSE(s.flags.clipboard_shown); });
  EXPECT_GE(fifo_resets, 2);  // the already hidden window is reset again
}

TEST(SurfaceDismissal, SurfacesByExactName) {
  PasteHost p(false);
  std::vector<std::string> calls;
  const auto note = [&](std::string name) { return [&calls, name](const Host&) { calls.push_back(name); }; };
  SurfaceDismissServices services;
  services.hide_main_window = note("main");
  services.hide_panel_window = note("panel");
  services.hide_clipboard_window = note("clipboard");
  services.hide_copy_toast = note("copy-toast");
  services.close_super_menu = note("super-menu");
  services.close_quick_paste_overlay = note("quick-paste");
  for (const char* name : {"main", "panel", "clipboard", "copy-toast", "super-menu", "quick-paste", "Clipboard", "x"}) {
    dismiss_surface_by_name(p.host(), services, name);
  }
  EXPECT_EQ(calls,
            (std::vector<std::string>{"main", "panel", "clipboard", "copy-toast", "super-menu", "quick-paste"}));
}

TEST(SurfaceDismissal, UnhandledEscape) {
  const std::string input_token = escape_input_token_text({0x1, 0xabc});
  EXPECT_EQ(input_token, "00000000000000010000000000000abc");
  struct Case {
    const char* what;
    std::optional<std::string> token;
    std::optional<std::string> input;
    std::function<void(SurfaceCommandState&)> setup;
    bool hides;
  };
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
  const std::vector<Case> cases = {
      {"current tokens", std::string(kToken), input_token, {}, true},
      {"no input token", std::string(kToken), std::nullopt, {}, true},
      {"earlier showing", std::string("ffff"), std::nullopt, {}, false},
      {"capitals", upper, std::nullopt, {}, false},
      {"stale input", std::string(kToken), std::string("0"), {}, false},
      {"no token", std::nullopt, std::nullopt, {}, false},
      {"dialog", std::string(kToken), std::nullopt, [](SurfaceCommandState& s) { s.view_dialog_open = true; }, false},
      {"overlay", std::string(kToken), std::nullopt, [](SurfaceCommandState& s) { s.view_overlay_open = true; }, false},
      {"editing", std::string(kToken), std::nullopt, [](SurfaceCommandState& s) { s.is_clipboard_editing = true; },
       false},
      {"popup", std::string(kToken), std::nullopt,
       [](SurfaceCommandState& s) { s.popup = PopupSessionState{true, 3, "clipboard"}; }, false},
      {"other popup", std::string(kToken), std::nullopt,
       [](SurfaceCommandState& s) { s.popup = PopupSessionState{true, 3, "panel"}; }, true},
      {"not ready", std::string(kToken), std::nullopt,
       [](SurfaceCommandState& s) { s.clipboard_window_ready = false; }, false},
  };
  for (const Case& c : cases) {
    PasteHost p(false);
    with_surfaces(p, [&](SurfaceCommandState& s) {
      s.flags.clipboard_shown = true;
      s.clipboard_window_ready = true;
      s.escape_token = std::string(kToken);
      s.escape_input_token = {0x1, 0xabc};
      if (c.setup) c.setup(s);
    });
    SurfaceDismissServices services;
    bool shown_in_reply = true;
    services.clipboard_host_state = [&](const Host& host) {
      auto state = lock_host_state(*host.shared);
      shown_in_reply = state->parts.find<SurfaceCommandState>()->flags.clipboard_shown;
      json::Object o;
      o.push_back("escapeToken", std::string(kToken));
      return json::Value(std::move(o));
    };
    const std::optional<std::string_view> token = c.token ? std::optional<std::string_view>(*c.token) : std::nullopt;
    const std::optional<std::string_view> input = c.input ? std::optional<std::string_view>(*c.input) : std::nullopt;
    const json::Value reply = clipboard_window_snapshot(p.host(), services, token, input);
    EXPECT_EQ(*reply.find("escapeToken")->as_string(), kToken) << c.what;
    EXPECT_EQ(shown_in_reply, !c.hides) << c.what;
  }
}

TEST(SurfaceDismissal, RegistrationAddsThePartsAndTheHideRequest) {
  HostRegistrations registrations;
  register_paste_host(registrations);
  EXPECT_EQ(registrations.state_parts.size(), 4u);
  EXPECT_TRUE(registrations.services.request_handlers.contains("clip.window.hide"));
}

}  // namespace
}  // namespace vantrell
