#include "core/paste/host/host_toast.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/host_events/host_event_sink.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {
namespace {

using testing::PasteHost;

std::string record_text(const std::optional<json::Value>& value) { return value ? json::json_to_vec(*value) : "none"; }

TEST(HostToast, Records) {
  struct Case {
    std::string message;
    std::string level;
    std::optional<std::string_view> title;
    std::optional<std::int32_t> duration;
    std::optional<json::Value> item;
    std::string expected;
  };
  json::Object item;
  item.push_back("id", "x1");
  const std::vector<Case> cases = {
      {"   ", "info", std::nullopt, std::nullopt, std::nullopt, "none"},
      {"", "", std::nullopt, std::nullopt, json::Value(item),
       R"({"kind":"info","placement":"p","clipItem":{"id":"x1"}})"},
      {" hi ", "  WARNING ", "  ", 0, std::nullopt, R"({"kind":"warning","placement":"p","message":"hi"})"},
      {"hi", "Odd", "T", 1, std::nullopt, R"({"kind":"odd","placement":"p","message":"hi","title":"T","durationMs":1200})"},
      {"hi", "info", std::nullopt, 500, std::nullopt, R"({"kind":"info","placement":"p","message":"hi","durationMs":1200})"},
      {"hi", "info", std::nullopt, 4200, std::nullopt, R"({"kind":"info","placement":"p","message":"hi","durationMs":4200})"},
      {"hi", "info", std::nullopt, 20000, std::nullopt, R"({"kind":"info","placement":"p","message":"hi","durationMs":15000})"},
      {"hi", "info", std::nullopt, -5, std::nullopt, R"({"kind":"info","placement":"p","message":"hi"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_text(build_toast_record(c.message, c.level, c.title, c.duration, "p", c.item)), c.expected)
        << c.message << "/" << c.level;
  }
}

TEST(HostToast, Placements) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bottom-right", "bottom-right"}, {"bottom_right", "bottom-right"}, {"BOTTOMRIGHT", "bottom-right"},
      {"bottom--right", "bottom-right"}, {"BottomRight", "bottom-right"},  {"top-right", "top-right"},
      {"top_right", "top-right"},        {"bottom-left", "bottom-center"}, {"top-left", "bottom-center"},
      {"center", "bottom-center"},       {"", "bottom-center"},            {" bottom-right", "bottom-center"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_toast_placement(in), out) << in;
}

ToastState toast_of(PasteHost& p) {
  auto state = lock_host_state(*p.host().shared);
  return state->parts.find<SurfaceCommandState>()->toast;
}

TEST(HostToast, PublishingStateDeadlinesAndEvents) {
  PasteHost p(false);
  const SteadyTime start = p.clock().steady_now();
  {
    auto state = lock_host_state(*p.host().shared);
    state->config.clip.copy_toast_placement = "Top_Right";
    state->parts.find<SurfaceCommandState>()->toast.placer = [](bool keep, const std::optional<ToastPlacement>& prev) {
      return keep ? prev : std::optional<ToastPlacement>(ToastPlacement{{0, 0, 300, 80}});
    };
  }
  const std::uint8_t language = swap_ui_language(kUiLanguageChinese);
  show_warning_toast(p.host(), "页面不存在");
  swap_ui_language(language);
  ToastState t = toast_of(p);
  EXPECT_EQ(record_text(t.pending_toast),
            R"({"kind":"warning","placement":"top-right","message":"页面不存在","title":"警告","durationMs":4200})");
  EXPECT_EQ(t.toast_deadline, start + std::chrono::milliseconds(4600));
  EXPECT_EQ(t.toast_generation, 1u);

  // A second toast while the first shows keeps its place; the pointer on it
  // means no deadline; an item with a string id is remembered.
  {
    auto state = lock_host_state(*p.host().shared);
    auto& toast = state->parts.find<SurfaceCommandState>()->toast;
    toast.toast_hovered = true;
    toast.toast_placement = ToastPlacement{{5, 5, 10, 10}};
  }
  json::Object item;
  item.push_back("id", "clip-7");
  publish_toast(p.host(), "", "success", std::nullopt, std::nullopt, "bottom-center", json::Value(item));
  t = toast_of(p);
  EXPECT_EQ(t.toast_placement, (ToastPlacement{{5, 5, 10, 10}}));
  EXPECT_TRUE(t.toast_hovered);
  EXPECT_FALSE(t.toast_deadline.has_value());
  EXPECT_EQ(t.toast_item_id, "clip-7");
  show_error_toast(p.host(), "boom");
  t = toast_of(p);
  EXPECT_EQ(t.toast_item_id, "clip-7");
  EXPECT_EQ(t.toast_generation, 3u);

  // Every toast emitted its event and queued the show command.
  auto state = lock_host_state(*p.host().shared);
  const auto drained = drain_host_events(state->sink);
  int toasts = 0;
  for (const auto& e : drained.events) toasts += e.name == "toast";
  EXPECT_EQ(toasts, 3);
  const auto& queue = state->parts.find<SurfaceCommandState>()->queue;
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.back().command.code, SurfaceCommandCode::ShowCopyToast);
}

TEST(HostToast, NoDeadlineWhileTheToastIsTheCurrentSurface) {
  PasteHost p(false);
  {
    auto state = lock_host_state(*p.host().shared);
    state->parts.find<SurfaceCommandState>()->current_surface = "copy-toast";
  }
  show_host_toast(p.host(), "x", "info", std::nullopt, std::nullopt);
  EXPECT_FALSE(toast_of(p).toast_deadline.has_value());
  show_host_toast(p.host(), "   ", "info", std::nullopt, std::nullopt);
  EXPECT_EQ(toast_of(p).toast_generation, 1u);
}

TEST(HostToast, CopyTextWithToast) {
  PasteHost p(false);
  ASSERT_TRUE(copy_text_with_toast(p.host(), "copied").has_value());
  EXPECT_EQ(toast_of(p).toast_generation, 1u);
  p.session().hold_clipboard(p.session().create_program("C:\\apps\\holder.exe"), std::chrono::hours(1));
  auto [result, waited] = p.drive([&] { return copy_text_with_toast(p.host(), "again"); });
  p.session().release_clipboard_hold();
  EXPECT_EQ(result.error().message, "OpenClipboard failed");
  EXPECT_EQ(toast_of(p).toast_generation, 1u);
}

}  // namespace
}  // namespace vantrell
