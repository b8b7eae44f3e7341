#include "core/paste/host/copy_toast_requests.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/paste/host/routing_host_fixture.h"

namespace vantrell {
namespace {

using testing::RoutingHost;
using testing::text_item;

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

// A toast on screen, 300 by 100 at the bottom centre of a 1920 by 1080 work
// area, lasting `duration_ms`.
struct Toast {
  RoutingHost h;
  explicit Toast(std::optional<std::uint32_t> duration_ms = 2000) {
    h.with_state([&](HostState& s) {
      ToastState& toast = s.parts.find<SurfaceCommandState>()->toast;
      toast.toast_visible = true;
      toast.toast_duration_ms = duration_ms;
      ToastPlacement placement;
      placement.work = {0, 0, 1920, 1080};
      placement.rect = {810, 966, 1110, 1066};
      toast.toast_placement = placement;
    });
  }
  std::string ask(std::string_view request) {
    return json::json_to_vec(handle_copy_toast_request(h.host(), parse(request)));
  }
  ToastState toast() { return h.part<SurfaceCommandState>().toast; }
};

TEST(CopyToastRequests, UnknownActions) {
  Toast t;
  for (const char* request : {R"({"action":"close"})", R"({})", R"("idle")", R"({"action":["idle"]})"}) {
    EXPECT_EQ(t.ask(request), R"({"ok":false,"reason":"unknown-action"})") << request;
  }
}

TEST(CopyToastRequests, IdleWaitsWhileHovered) {
  Toast t;
  EXPECT_EQ(t.ask(R"({"action":"hover"})"), R"({"ok":true,"hovered":true})");
  EXPECT_EQ(t.ask(R"({"action":"idle"})"), R"({"ok":true,"deferred":true})");
  EXPECT_TRUE(t.toast().toast_visible);
  EXPECT_EQ(t.toast().last_action, "idle-deferred");
  (void)t.ask(R"({"action":"unhover"})");
  (void)t.h.take_commands();
  EXPECT_EQ(t.ask(R"({"action":"idle"})"), R"({"ok":true,"visible":false,"reason":"idle"})");
  EXPECT_FALSE(t.toast().toast_visible);
  EXPECT_EQ(t.h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::HideCopyToast}));
}

TEST(CopyToastRequests, UnhoverSetsTheHideDeadline) {
  struct Case {
    std::optional<std::uint32_t> duration;
    std::int64_t ms;
  };
  for (const Case& c : std::vector<Case>{{500, 1600}, {20000, 15400}, {std::nullopt, 3600}, {3000, 3400}}) {
    Toast t(c.duration);
    EXPECT_EQ(t.ask(R"({"action":"unhover"})"), R"({"ok":true,"hovered":false})");
    const auto deadline = t.toast().toast_deadline;
    ASSERT_TRUE(deadline.has_value());
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - t.h.clock().steady_now()).count(),
              c.ms);
  }
}

TEST(CopyToastRequests, ContentBounds) {
  struct Case {
    const char* request;
    const char* reply;
    std::int32_t height;
  };
  const std::vector<Case> cases = {
      {R"({"action":"contentBounds","height":0.5})", R"({"ok":true})", 100},
      {R"({"action":"contentBounds","height":"97"})", R"({"ok":true})", 100},
      // Five pixels taller: inside the tolerance.
      {R"({"action":"contentBounds","height":97})", R"({"ok":true})", 100},
      {R"({"action":"contentBounds","height":97,"fitContent":true,"width":300})",
       R"({"ok":true,"resized":true,"height":105})", 105},
      {R"({"action":"contentBounds","height":97,"fitContent":true})", R"({"ok":true})", 100},
      // A smaller content never makes the toast lower.
      {R"({"action":"contentBounds","height":20})", R"({"ok":true})", 100},
      {R"({"action":"contentBounds","height":200})", R"({"ok":true,"resized":true,"height":208})", 208},
  };
  for (const Case& c : cases) {
    Toast t;
    (void)t.h.take_commands();
    EXPECT_EQ(t.ask(c.request), c.reply) << c.request;
    EXPECT_EQ(t.toast().toast_placement->rect.height(), c.height) << c.request;
    EXPECT_EQ(t.toast().last_action, "contentBounds");
    const bool resized = std::string_view(c.reply).find("resized") != std::string_view::npos;
    EXPECT_EQ(t.h.take_commands().size(), resized ? 1u : 0u) << c.request;
  }
}

TEST(CopyToastRequests, OpenEditRoutesPercentEncoded) {
  Toast t;
  EXPECT_EQ(t.ask(R"({"action":"openEdit"})"), R"({"ok":false,"reason":"missing-item-id"})");
  EXPECT_TRUE(t.toast().toast_visible);
  EXPECT_EQ(t.ask(R"({"action":"openEdit","itemId":"  a b/c  "})"),
            R"({"ok":true,"route":"/quick-edit?id=a%20b%2Fc"})");
  const ToastState toast = t.toast();
  EXPECT_FALSE(toast.toast_visible);
  EXPECT_FALSE(toast.toast_placement.has_value());
  EXPECT_EQ(toast.toast_item_id, "a b/c");
  EXPECT_EQ(t.h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::OpenQuickEdit}));
  EXPECT_EQ(take_pending_route(t.h.host()), "/quick-edit?id=a%20b%2Fc");
  EXPECT_FALSE(take_pending_route(t.h.host()).has_value());
}

TEST(CopyToastRequests, PasteEnterFailures) {
  Toast t;
  const auto editor = t.h.desktop().open_program("C:\\apps\\editor.exe");
  QuickPasteServices services;
  services.call_request = [](const Host&, std::string_view, const json::Value&,
                             const std::optional<PasteTarget>&) -> Result<json::Value> {
    return std::unexpected(Error::not_found("Item not found."));
  };
  t.h.services(std::move(services));
  EXPECT_EQ(t.ask(R"({"action":"pasteEnter","itemId":" "})"), R"({"ok":false,"reason":"missing-item-id"})");
  EXPECT_TRUE(t.toast().toast_visible);
  EXPECT_EQ(t.ask(R"({"action":"pasteEnter","itemId":"nope"})"),
            R"({"ok":false,"reason":"paste-failed","message":"Item not found.","itemId":"nope"})");
  EXPECT_EQ(t.toast().last_action, "pasteEnter");
  EXPECT_TRUE(t.h.session().received_input(editor.window).empty());
}

TEST(CopyToastRequests, PasteEnterSendsEnterAfterThePaste) {
  Toast t;
  const auto editor = t.h.desktop().open_program("C:\\apps\\editor.exe");
  std::optional<PasteTarget> pasted_into;
  QuickPasteServices services;
  services.call_request = [&](const Host&, std::string_view method, const json::Value&,
                              const std::optional<PasteTarget>& target) -> Result<json::Value> {
    EXPECT_EQ(method, "clip.items.paste");
    pasted_into = target;
    return json::Value(json::Object{});
  };
  t.h.services(std::move(services));
  const auto [reply, moved] = t.h.paste().drive(
      [&] { return handle_copy_toast_request(t.h.host(), parse(R"({"action":"pasteEnter","itemId":"x"})")); });
  EXPECT_EQ(json::json_to_vec(reply), R"({"ok":true,"itemId":"x"})");
  EXPECT_EQ(pasted_into, (PasteTarget{editor.window, editor.pid}));
  EXPECT_GE(moved, 40);
  EXPECT_EQ(t.h.session().received_input(editor.window).size(), 2u);
}

TEST(CopyToastRequests, SimulateText) {
  Toast t;
  const auto editor = t.h.desktop().open_program("C:\\apps\\editor.exe");
  EXPECT_EQ(t.ask(R"({"action":"simulateText","itemId":"nope"})"), R"({"ok":false,"reason":"item-not-found"})");
  EXPECT_FALSE(t.toast().toast_visible);
  t.h.add({text_item("k", "hi", 1000)});
  const auto [reply, moved] = t.h.paste().drive(
      [&] { return handle_copy_toast_request(t.h.host(), parse(R"({"action":"simulateText","itemId":"k"})")); });
  EXPECT_EQ(json::json_to_vec(reply), R"({"ok":true,"itemId":"k"})");
  EXPECT_EQ(t.h.session().received_text(editor.window), u"hi");
  EXPECT_EQ(t.toast().typed_text, "hi");
}

}  // namespace
}  // namespace vantrell
