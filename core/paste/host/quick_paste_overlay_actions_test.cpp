#include "core/paste/host/quick_paste_overlay_actions.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/paste/host/input_routing_tick.h"
#include "core/paste/host/routing_host_fixture.h"

namespace vantrell {
namespace {

using testing::RoutingHost;
using testing::text_item;

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }
std::string answer(RoutingHost& h, std::string_view request) {
  return json::json_to_vec(handle_quick_paste_overlay_action(h.host(), parse(request)));
}

// An overlay open over an editor with two items, placed at 100,200 (300 by
// 400) when `placed`.
struct Overlay {
  RoutingHost h;
  testing::PasteDesktop::Program editor;
  explicit Overlay(bool placed = true) {
    h.add({text_item("a", "alpha", 1000), text_item("b", "bravo", 2000)});
    editor = h.desktop().open_program("C:\\apps\\editor.exe");
    if (placed) {
      QuickPasteServices services;
      services.layout_overlay = [](std::size_t, platform::Point anchor, const MonitorRecord& monitor,
                                   std::string_view) {
        OverlayPlacement p;
        p.left = 100, p.top = 200, p.width = 300, p.height = 400;
        p.anchor_x = anchor.x, p.anchor_y = anchor.y;
        p.monitor = monitor;
        return std::optional(p);
      };
      h.services(std::move(services));
    }
    h.press(editor.window, 1, {100, 200});
    (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
    (void)h.take_commands();
    (void)h.take_events("quickPasteState");
  }
};

TEST(OverlayActions, UnknownRequestsAndActions) {
  Overlay o;
  for (const char* request : {R"([])", R"({})", R"({"action": 3})", R"({"action": "close"})",
                              R"({"action": "ArmedAction"})"}) {
    EXPECT_EQ(answer(o.h, request), R"({"ok":false,"reason":"unknown-action"})") << request;
  }
}

TEST(OverlayActions, ArmedActionTrimsStoresAndClears) {
  Overlay o;
  EXPECT_EQ(answer(o.h, R"({"action":"armedAction","itemId":"  a ","armedKind":"pin","pinProvider":"",
                            "openTargetKind":"url","openTargetValue":"x"})"),
            R"({"ok":true,"armedItemId":"a","armedKind":"pin"})");
  const QuickPasteState view = o.h.view();
  ASSERT_TRUE(view.armed.has_value());
  EXPECT_EQ(view.armed->item_id, "a");
  EXPECT_FALSE(view.armed->pin_provider.has_value());
  EXPECT_EQ(view.armed->open_target_kind, "url");
  const auto states = o.h.take_events("quickPasteState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(json::json_to_vec(*states[0].find("armedItemId")), R"("a")");
  EXPECT_TRUE(states[0].find("pinProvider")->is_null());

  EXPECT_EQ(answer(o.h, R"({"action":"armedAction","itemId":"a","armedKind":""})"),
            R"({"ok":true,"armedItemId":null,"armedKind":null})");
  EXPECT_FALSE(o.h.view().armed.has_value());
}

TEST(OverlayActions, SimulateTextOutsideTheSession) {
  Overlay o;
  EXPECT_EQ(answer(o.h, R"({"action":"simulateText"})"), R"({"ok":false,"reason":"missing-item-id"})");
  EXPECT_EQ(answer(o.h, R"({"action":"simulateText","itemId":""})"), R"({"ok":false,"reason":"missing-item-id"})");
  EXPECT_EQ(answer(o.h, R"({"action":"simulateText","itemId":"zz"})"),
            R"({"ok":false,"reason":"item-not-in-session"})");
  EXPECT_EQ(answer(o.h, R"({"action":"simulateText","itemId":" a"})"),
            R"({"ok":false,"reason":"item-not-in-session"})");
  EXPECT_TRUE(o.h.session().received_input(o.editor.window).empty());
}

TEST(OverlayActions, SimulateTextTypesIntoTheSessionTarget) {
  Overlay o;
  // One of the program's own windows is in front: the session's target gets
  // the text.
  (void)o.h.desktop().open_own_window();
  const auto [reply, moved] = o.h.paste().drive(
      [&] { return handle_quick_paste_overlay_action(o.h.host(), parse(R"({"action":"simulateText","itemId":"b"})")); });
  EXPECT_EQ(json::json_to_vec(reply), R"({"ok":true,"itemId":"b"})");
  EXPECT_EQ(o.h.session().received_text(o.editor.window), u"bravo");
}

TEST(OverlayActions, PlacementReadyValidation) {
  struct Case {
    const char* request;
    const char* reply;
    std::optional<ScreenRect> content;
  };
  const std::vector<Case> cases = {
      {R"({"action":"placementReady"})", R"({"ok":true,"overlayReady":true})", ScreenRect{100, 200, 300, 400}},
      {R"({"action":"placementReady","devicePixelRatio":0})", R"({"ok":false,"reason":"invalid-placement"})",
       std::nullopt},
      {R"({"action":"placementReady","devicePixelRatio":"2"})", R"({"ok":false,"reason":"invalid-placement"})",
       std::nullopt},
      {R"({"action":"placementReady","clusterLeft":5})", R"({"ok":false,"reason":"invalid-placement"})",
       std::nullopt},
      {R"({"action":"placementReady","clusterLeft":10,"clusterTop":20,"clusterWidth":500,"clusterHeight":50,
          "viewportWidth":200,"viewportHeight":300})",
       R"({"ok":true,"overlayReady":true})", ScreenRect{110, 220, 190, 50}},
      {R"({"action":"placementReady","clusterLeft":-10,"clusterTop":0,"clusterWidth":40,"clusterHeight":30,
          "devicePixelRatio":1.5})",
       R"({"ok":true,"overlayReady":true})", ScreenRect{100, 200, 45, 45}},
      {R"({"action":"placementReady","clusterLeft":0,"clusterTop":0,"clusterWidth":10,"clusterHeight":10,
          "viewportWidth":0,"viewportHeight":10})",
       R"({"ok":false,"reason":"invalid-placement"})", std::nullopt},
      {R"({"action":"placementReady","stateRevision":"x"})", R"({"ok":false,"reason":"invalid-revision"})",
       std::nullopt},
  };
  for (const Case& c : cases) {
    Overlay o;
    EXPECT_EQ(answer(o.h, c.request), c.reply) << c.request;
    EXPECT_EQ(o.h.view().content_rect, c.content) << c.request;
  }
}

TEST(OverlayActions, PlacementWithoutRectangleClearsTheContent) {
  Overlay o(false);
  EXPECT_EQ(answer(o.h, R"({"action":"placementReady"})"), R"({"ok":true,"overlayReady":true})");
  EXPECT_FALSE(o.h.view().content_rect.has_value());
  EXPECT_TRUE(o.h.view().revealed);
  EXPECT_EQ(o.h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::ShowQuickPaste}));
  // Once revealed and settled, a later report posts nothing.
  EXPECT_EQ(answer(o.h, R"({"action":"placementReady"})"), R"({"ok":true,"overlayReady":true})");
  EXPECT_TRUE(o.h.take_commands().empty());
}

TEST(OverlayActions, PlacementWhileHiddenIsInactive) {
  RoutingHost h;
  EXPECT_EQ(answer(h, R"({"action":"placementReady"})"), R"({"ok":false,"reason":"session-inactive"})");
}

}  // namespace
}  // namespace vantrell
