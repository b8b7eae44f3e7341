#include "core/requests/clip_verb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/verbs/verb_line.h"

namespace vantrell {
namespace {

class ClipVerb : public ::testing::Test {
 protected:
  ClipVerb() {
    lock_host_state(*p_.host().shared)->parts.put(std::make_shared<ClipboardWindowFacts>());
    services_.show_clipboard_window = [this](const Host&, bool automatic, std::optional<PasteTarget> target) {
      calls_.push_back("show automatic=" + std::to_string(automatic) +
                       " target=" + std::to_string(target ? target->window : 0));
    };
    services_.toggle_clipboard_window = [this](const Host&, bool fold, bool, std::optional<PasteTarget>) {
      calls_.push_back("toggle fold=" + std::to_string(fold));
      return toggle_shows_;
    };
  }

  std::string run(std::string_view line, VerbContext context = std::nullopt) {
    auto parsed = parse_verb_line(line);
    EXPECT_TRUE(std::holds_alternative<Verb>(parsed)) << line;
    const auto& clip = std::get<verb::Clip>(std::get<Verb>(parsed));
    auto result = run_clip_verb(p_.host(), services_, clip, context);
    EXPECT_TRUE(result.has_value());
    return json::json_to_vec(*result);
  }

  ClipboardWindowFacts facts() { return *lock_host_state(*p_.host().shared)->parts.find<ClipboardWindowFacts>(); }
  std::vector<SurfaceCommandCode> queued() {
    std::vector<SurfaceCommandCode> codes;
    auto state = lock_host_state(*p_.host().shared);
    for (const auto& q : state->parts.find<SurfaceCommandState>()->queue) codes.push_back(q.command.code);
    return codes;
  }
  void clear_queue() { lock_host_state(*p_.host().shared)->parts.find<SurfaceCommandState>()->queue.clear(); }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    const auto sink = lock_host_state(*p_.host().shared)->sink;
    std::lock_guard lock(sink.events->mutex);
    for (const auto& e : sink.events->events) out.push_back(e.name + " " + json::json_to_vec(e.payload));
    return out;
  }
  void set_config(bool no_focus, std::string dismiss) {
    auto state = lock_host_state(*p_.host().shared);
    state->config.clip.enable_no_focus_mode = no_focus;
    state->config.clip.dismiss_behavior = std::move(dismiss);
  }

  testing::PasteHost p_;
  ClipWindowServices services_;
  std::vector<std::string> calls_;
  bool toggle_shows_ = true;
};

TEST_F(ClipVerb, NoActionReportsThePinAndAnAutomaticRunResetsThePosition) {
  EXPECT_EQ(run("clip"), R"({"ok":true,"action":"none","pin":"none"})");
  EXPECT_FALSE(facts().position_override.has_value());
  EXPECT_TRUE(queued().empty());

  RunActionContext automatic;
  automatic.is_automatic_run = true;
  run("clip", automatic);
  EXPECT_EQ(facts().position_override, "NA");
  run("clip --loc BottomRight", automatic);
  EXPECT_EQ(facts().position_override, "BottomRight");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ClipVerb, APinChangeQueuesTheRefreshOnlyIntoAnEmptyQueue) {
  EXPECT_EQ(run("clip --pin toggle"), R"({"ok":true,"action":"none","pin":"toggle"})");
  EXPECT_TRUE(facts().pinned);
  EXPECT_EQ(queued(), (std::vector{SurfaceCommandCode::ChromeStateChanged}));
  run("clip --pin toggle");
  EXPECT_FALSE(facts().pinned);
  EXPECT_EQ(queued().size(), 1u);

  clear_queue();
  EXPECT_EQ(run("clip hide --pin on"), R"({"ok":true})");
  EXPECT_TRUE(facts().pinned);
  // The hide queued its own command first, so no refresh follows it.
  EXPECT_EQ(queued(), (std::vector{SurfaceCommandCode::HideClipboard}));
  EXPECT_EQ(run("clip close"), R"({"ok":true})");
}

TEST_F(ClipVerb, ShowStoresTheRouteAndAnnouncesTheTabAsGiven) {
  struct Case {
    std::string line;
    bool no_focus;
    std::string route;
  };
  for (const Case& c : std::vector<Case>{
           {"clip show -t FAVOR", false, "/favorites?focusSearch=1"},
           {"clip show -t favor", true, "/favorites"},
           {"clip show -t favorites", true, "/clipboard"},
           {"clip show --focus-search", true, "/clipboard?focusSearch=1"},
           {"clip show", false, "/clipboard?focusSearch=1"},
       }) {
    set_config(c.no_focus, "EdgeHide");
    run(c.line);
    EXPECT_EQ(facts().window_routes.at("clipboard"), c.route) << c.line;
  }
  RunActionContext context;
  context.target_window_handle = 77;
  EXPECT_EQ(run("clip show -t FAVOR", context),
            R"({"ok":true,"action":"show","tab":"FAVOR","focusSearch":false,"fold":false})");
  EXPECT_EQ(calls_.back(), "show automatic=0 target=77");
  EXPECT_EQ(events().back(), R"(hostShow {"tab":"FAVOR","focusSearch":false})");
}

TEST_F(ClipVerb, ToggleFoldsByTheSettingOrFlagAndRoutesOnlyWhenShown) {
  set_config(false, " FOLD ");
  toggle_shows_ = false;
  EXPECT_EQ(run("clip toggle"),
            R"({"ok":true,"action":"toggle","tab":"","focusSearch":false,"fold":true,"shown":false})");
  EXPECT_TRUE(facts().window_routes.empty());
  EXPECT_TRUE(events().empty());

  set_config(false, "hide");
  run("clip show_or_hide");
  run("clip show_or_hide --fold-hide");
  EXPECT_EQ(calls_, (std::vector<std::string>{"toggle fold=1", "toggle fold=0", "toggle fold=1"}));

  toggle_shows_ = true;
  EXPECT_EQ(run("clip toggle"),
            R"({"ok":true,"action":"toggle","tab":"","focusSearch":false,"fold":false,"shown":true})");
  EXPECT_EQ(facts().window_routes.at("clipboard"), "/clipboard?focusSearch=1");
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(ClipVerb, CaptureSwitchesAndEveryChangeQueuesTheRefresh) {
  EXPECT_EQ(run("clip start_or_stop"), R"({"ok":true,"action":"start_or_stop","clipMonitor":false})");
  EXPECT_FALSE(lock_host_state(*p_.host().shared)->capture_settings.clip_monitor_on->load());
  EXPECT_EQ(run("clip start_or_stop"), R"({"ok":true,"action":"start_or_stop","clipMonitor":true})");
  EXPECT_EQ(run("clip stop"), R"({"ok":true,"action":"stop","clipMonitor":false})");
  EXPECT_EQ(run("clip start"), R"({"ok":true,"action":"start","clipMonitor":true})");
  EXPECT_TRUE(facts().clip_monitor_on);
  EXPECT_EQ(queued().size(), 4u);
  EXPECT_EQ(run("clip handle"), R"({"ok":true,"action":"handle"})");
}

}  // namespace
}  // namespace vantrell
