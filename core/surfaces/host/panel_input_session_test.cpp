#include "core/surfaces/host/panel_input_session.h"

#include <gtest/gtest.h>

#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;

class PanelInput : public ::testing::Test {
 protected:
  PanelInput() {
    target_ = host_.desktop().open_program("C:\\apps\\editor.exe").window;
    host_.with([&](HostState& s, WindowRegistry& r, NativeSurfaceState&) {
      r.surfaces.windows.panel = 600;
      r.surfaces.flags.panel_shown = true;
      r.windows.native_ui_attached = true;
      r.windows.panel_folder_id = "f1";
      s.panel_window_active = true;
    });
  }

  PanelInputTicket open(bool require = true) {
    auto ticket = open_panel_input(host_.host(), std::nullopt, require);
    EXPECT_TRUE(ticket) << (ticket ? "" : ticket.error().message);
    return ticket.value_or(PanelInputTicket{});
  }

  bool accepted(const PanelInputTicket& t) { return check_panel_input(host_.host(), t).has_value(); }

  SurfacesHost host_;
  platform::Hwnd target_ = 0;
};

TEST_F(PanelInput, TicketTargetsTheWindowInFrontAndDiesWithAFolderChange) {
  const PanelInputTicket ticket = open();
  ASSERT_TRUE(ticket.input_target);
  EXPECT_EQ(ticket.input_target->window, target_);
  EXPECT_TRUE(accepted(ticket));

  const std::uint64_t presentation =
      host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { return r.surfaces.panel_post_generation; });
  // The same folder again, a blank one and the orphans' view keep it.
  EXPECT_TRUE(update_panel_navigation(host_.host(), presentation, 600, true, " f1 "));
  EXPECT_TRUE(update_panel_navigation(host_.host(), presentation, 600, true, ""));
  EXPECT_TRUE(update_panel_navigation(host_.host(), presentation, 600, false, kPanelDetachedOrphansFolder));
  EXPECT_TRUE(accepted(ticket));
  EXPECT_FALSE(update_panel_navigation(host_.host(), presentation + 1, 600, true, "f2"));
  EXPECT_TRUE(update_panel_navigation(host_.host(), presentation, 600, true, "f2"));
  const Status refused = check_panel_input(host_.host(), ticket);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, kPanelInputStaleMessage);

  const json::Value state = get_panel_presentation_state(host_.host());
  EXPECT_EQ(*state.find("folderId"), json::Value("f2"));
  EXPECT_EQ(*state.find("hwnd"), json::Value(600));
  EXPECT_EQ(*state.find("inputGeneration"), json::Value(1));
}

TEST_F(PanelInput, PopupsOfThePanelAndFakeFocusOfTheHistoryWindow) {
  const PanelInputTicket ticket = open();
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) {
    r.surfaces.popup = PopupSessionState{true, 3, "clipboard"};
  });
  EXPECT_TRUE(accepted(ticket));
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.surfaces.popup.owner = "panel"; });
  EXPECT_FALSE(accepted(ticket));
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) {
    r.surfaces.popup.open = false;
    r.surfaces.flags.clipboard_shown = true;
    r.windows.fake_focus = true;
  });
  EXPECT_FALSE(accepted(ticket));  // the ticket has no keyboard
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.windows.panel_has_keyboard = true; });
  auto with_keyboard = open_panel_input(host_.host(), std::nullopt, false);
  ASSERT_TRUE(with_keyboard);
  EXPECT_TRUE(accepted(*with_keyboard));
}

TEST_F(PanelInput, WithoutATargetCopyWorksAndPasteIsRefused) {
  ASSERT_TRUE(host_.desktop().desktop().system->environment().set("VANTRELL_LISKER_HEADLESS", "1"));
  const PanelInputTicket ticket = open(false);
  EXPECT_FALSE(ticket.input_target);
  EXPECT_TRUE(panel_session_guard(host_.host(), ticket)());
  const Status paste = panel_input_guard(host_.host(), ticket)();
  ASSERT_FALSE(paste);
  EXPECT_EQ(paste.error().message, kNoInputTargetMessage);
  auto required = open_panel_input(host_.host(), std::nullopt, true);
  ASSERT_FALSE(required);
  EXPECT_EQ(required.error().message, kNoInputTargetMessage);
}

}  // namespace
}  // namespace vantrell
