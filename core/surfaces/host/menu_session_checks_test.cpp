#include "core/surfaces/host/menu_session_checks.h"

#include <gtest/gtest.h>

#include "core/input/active_window.h"
#include "core/paste/paste_target.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;

class MenuTickets : public ::testing::Test {
 protected:
  MenuTickets() {
    target_ = host_.desktop().open_program("C:\\apps\\editor.exe").window;
    menu_window_ = 700;
    host_.menus()->facts = SuperMenuFacts{true, false, "s1", 3};
    host_.menus()->sessions["s1"] = target_;
    host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
      r.surfaces.windows.super_menu = menu_window_;
      r.windows.native_ui_attached = true;
    });
  }

  SurfaceSessionTicket issue(bool require_input = true) {
    auto ticket = issue_menu_ticket(host_.host(), "s1", 3, menu_window_, require_input);
    EXPECT_TRUE(ticket) << (ticket ? "" : ticket.error().message);
    return ticket.value_or(SurfaceSessionTicket{});
  }

  // A ticket bound to the keyboard session in `mode`, as its keys carry it.
  SurfaceSessionTicket bind(const SurfaceSessionTicket& ticket) {
    return host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState& part) {
      MenuKeyboardSession& keys = r.windows.menu_keyboard;
      keys.armed = ticket;
      keys.bound = ticket;
      keys.mode = menu_key_mode::VerticalList{};
      keys.bound_foreground_window = target_;
      keys.bound_epoch = activation_epoch();
      keys.drag_sequence = part.incoming_drag_sequence;
      SurfaceSessionTicket bound = ticket;
      bound.keyboard_binding =
          MenuKeyboardBinding{keys.mode, keys.generation, target_, part.incoming_drag_sequence};
      return bound;
    });
  }

  std::string refusal(const SurfaceSessionTicket& ticket) {
    const Status checked = check_menu_session(host_.host(), ticket);
    return checked ? std::string() : checked.error().message;
  }

  SurfacesHost host_;
  platform::Hwnd target_ = 0;
  platform::Hwnd menu_window_ = 0;
};

TEST_F(MenuTickets, IssuedTicketIsAcceptedUntilTheMenuMovesOn) {
  const SurfaceSessionTicket ticket = issue();
  ASSERT_TRUE(ticket.input_target);
  EXPECT_EQ(ticket.input_target->window, target_);
  EXPECT_TRUE(menu_ticket_accepted(host_.host(), ticket));

  struct Case {
    const char* name;
    std::function<void(SurfaceSessionTicket&)> change;
  };
  const Case cases[] = {
      {"another host instance", [](SurfaceSessionTicket& t) { t.host_identity += 1; }},
      {"ended session", [&](SurfaceSessionTicket&) { host_.menus()->sessions.erase("s1"); }},
      {"replaced session", [&](SurfaceSessionTicket&) { host_.menus()->facts.current_session_id = "s2"; }},
      {"moved generation", [&](SurfaceSessionTicket&) { host_.menus()->facts.generation = 4; }},
      {"menu closed", [&](SurfaceSessionTicket&) { host_.menus()->facts.open = false; }},
      {"menu window replaced",
       [&](SurfaceSessionTicket&) {
         host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.surfaces.windows.super_menu = 701; });
       }},
      {"UI root gone",
       [&](SurfaceSessionTicket&) {
         host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.windows.native_ui_attached = false; });
       }},
      {"registry target changed", [&](SurfaceSessionTicket&) { host_.menus()->sessions["s1"] = std::nullopt; }},
  };
  for (const Case& c : cases) {
    const auto saved_menus = *host_.menus();
    SurfaceSessionTicket copy = ticket;
    c.change(copy);
    EXPECT_EQ(refusal(copy), kMenuSessionEndedMessage) << c.name;
    host_.menus()->facts = saved_menus.facts;
    host_.menus()->sessions = saved_menus.sessions;
    host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
      r.surfaces.windows.super_menu = menu_window_;
      r.windows.native_ui_attached = true;
    });
    EXPECT_TRUE(menu_ticket_accepted(host_.host(), ticket)) << c.name;
  }
}

TEST_F(MenuTickets, IssuingRefusesUnknownSessionsAndMissingTargets) {
  auto unknown = issue_menu_ticket(host_.host(), "nope", 3, menu_window_, false);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, kSessionNotFoundMessage);

  host_.menus()->sessions["s1"] = std::nullopt;
  auto required = issue_menu_ticket(host_.host(), "s1", 3, menu_window_, true);
  ASSERT_FALSE(required);
  EXPECT_EQ(required.error().message, kNoInputTargetMessage);
  const SurfaceSessionTicket ticket = issue(false);
  EXPECT_FALSE(ticket.input_target);
  EXPECT_EQ(require_menu_input_target(host_.host(), ticket).error().message, kNoInputTargetMessage);
  EXPECT_EQ(menu_session_guard(host_.host(), ticket, MenuGuardCheck::InputTarget)().error().message,
            kNoInputTargetMessage);
  EXPECT_TRUE(menu_session_guard(host_.host(), ticket, MenuGuardCheck::Live)());
}

TEST_F(MenuTickets, TargetOfThisProcessIsRefusedOnlyWhenInputIsRequired) {
  const platform::Hwnd own = host_.desktop().open_own_window();
  host_.menus()->sessions["s1"] = own;
  auto required = issue_menu_ticket(host_.host(), "s1", 3, menu_window_, true);
  ASSERT_FALSE(required);
  EXPECT_EQ(required.error().message, kNotSwitchedBackMessage);
  const SurfaceSessionTicket ticket = issue(false);
  EXPECT_FALSE(ticket.input_target);
  EXPECT_EQ(ticket.target_window, own);
}

TEST_F(MenuTickets, HeadlessAcceptsAnyTargetWithProcessIdZero) {
  ASSERT_TRUE(host_.desktop().desktop().system->environment().set("VANTRELL_LISKER_HEADLESS", "1"));
  host_.menus()->sessions["s1"] = platform::Hwnd{4242};
  const SurfaceSessionTicket ticket = issue();
  ASSERT_TRUE(ticket.input_target);
  EXPECT_EQ(ticket.input_target->window, 4242u);
  EXPECT_EQ(ticket.input_target->process_id, 0u);
}

TEST_F(MenuTickets, BoundTicketIsRefusedWhileAnotherSurfaceOwnsTheKeyboard) {
  const SurfaceSessionTicket bound = bind(issue());
  ASSERT_EQ(refusal(bound), "");
  struct Case {
    const char* name;
    std::function<void(HostState&, WindowRegistry&, NativeSurfaceState&, bool)> set;
  };
  const Case cases[] = {
      {"OLE drag", [](HostState&, WindowRegistry& r, NativeSurfaceState&, bool on) { r.windows.ole_drag_active = on; }},
      {"incoming drag",
       [](HostState&, WindowRegistry&, NativeSurfaceState& p, bool on) {
         if (on) p.incoming_drag_target = "clipboard";
         else p.incoming_drag_target.reset();
       }},
      {"popup session", [](HostState&, WindowRegistry& r, NativeSurfaceState&, bool on) { r.surfaces.popup.open = on; }},
      {"quick paste",
       [](HostState& s, WindowRegistry&, NativeSurfaceState&, bool on) { quick_paste_state(s)->visible = on; }},
  };
  for (const Case& c : cases) {
    host_.with([&](HostState& s, WindowRegistry& r, NativeSurfaceState& p) { c.set(s, r, p, true); });
    EXPECT_EQ(refusal(bound), kMenuSessionEndedMessage) << c.name;
    EXPECT_TRUE(is_menu_session_request_live(host_.host(), bound)) << c.name;
    host_.with([&](HostState& s, WindowRegistry& r, NativeSurfaceState& p) { c.set(s, r, p, false); });
    EXPECT_EQ(refusal(bound), "") << c.name;
  }
  // A drag that came and went moved the sequence: the binding stays stale.
  host_.with([](HostState&, WindowRegistry&, NativeSurfaceState& p) { ++p.incoming_drag_sequence; });
  EXPECT_EQ(refusal(bound), kMenuSessionEndedMessage);
}

TEST_F(MenuTickets, ForegroundChangeSeenByACheckResetsTheKeyboardSession) {
  const SurfaceSessionTicket bound = bind(issue());
  const auto generation =
      host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { return r.windows.menu_keyboard.generation; });
  host_.desktop().open_program("C:\\apps\\other.exe");
  EXPECT_EQ(refusal(bound), kMenuSessionEndedMessage);
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
    EXPECT_EQ(r.windows.menu_keyboard.generation, generation + 1);
    EXPECT_FALSE(r.windows.menu_keyboard.bound);
  });
}

}  // namespace
}  // namespace vantrell
