#include "core/requests/run_verb.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_writer.h"
#include "core/requests/verb_run_facts.h"

namespace vantrell {
namespace {

// Services that record their calls as lines of text.
struct Recorder {
  std::vector<std::string> calls;
  LauncherBoxState box;

  VerbServices services() {
    VerbServices s;
    s.launcher_box_state = [this](const Host&) { return box; };
    s.show_launcher_box = [this](const Host&, LauncherSearchScope scope, std::uint64_t window) {
      calls.push_back("show " + std::to_string(int(scope)) + " " + std::to_string(window));
    };
    s.close_launcher_box = [this](const Host&) { calls.push_back("close"); };
    s.cloud_sync_status = [this](const Host&, std::string_view slot) {
      calls.push_back("cloud " + std::string(slot));
      json::Object status;
      status.push_back("slot", slot);
      return json::Value(std::move(status));
    };
    s.set_main_route = [this](const Host&, std::string_view route, bool activate) {
      calls.push_back("route " + std::string(route) + (activate ? " activate" : ""));
    };
    s.run_paste_verb = [this](const Host&, const verb::Paste& paste, const VerbContext& context) -> Result<json::Value> {
      calls.push_back("paste " + std::to_string(paste.index) + (context ? " context" : ""));
      return fail(Error::other("Operation failed."));
    };
    return s;
  }
};

class RunVerbTest : public testing::HostTest {
 protected:
  Host open_with_runner() {
    HostRegistrations registrations;
    register_verb_runner(registrations, std::make_shared<VerbServices>());
    return open(std::move(registrations));
  }
  std::uint64_t remembered(const Host& host) {
    auto state = lock_host_state(*host.shared);
    return state->parts.find<VerbRunFacts>()->remembered_target_window;
  }
};

std::string text_of(const Result<json::Value>& result) {
  return result ? json::json_to_vec(*result) : "error: " + result.error().to_string();
}

RunActionContext context_with(std::uint64_t window, bool automatic = false) {
  RunActionContext context;
  context.target_window_handle = window;
  context.is_automatic_run = automatic;
  return context;
}

TEST_F(RunVerbTest, AnswersEachFamilyWithItsResultAndCalls) {
  const Host host = open_with_runner();
  const struct {
    std::string_view line;
    bool box_open;
    VerbContext context;
    std::string result;
    std::vector<std::string> calls;
  } cases[] = {
      {"", false, {}, R"({"ok":true})", {}},
      {"search Clip", false, context_with(77), R"({"ok":true,"action":"show","source":"clipboard","visible":true})",
       {"show 2 77"}},
      {"TARNIX", false, {}, R"({"ok":true,"action":"show","source":"all","visible":true})", {"show 0 0"}},
      {"tarnix toggle", true, {}, R"({"ok":true,"action":"toggle","source":"all","visible":false})", {"close"}},
      {"search close favor", false, {}, R"({"ok":true,"action":"close","source":"favorite","visible":false})",
       {"close"}},
      {"search none", true, {}, R"({"ok":true,"action":"none","source":"all","visible":true})", {}},
      {"search start", false, {}, "error: search verb does not support action: start", {}},
      {"favor sync", false, {}, R"({"ok":true,"action":"check","force":false,"cloud":{"slot":"vyx.favor"}})",
       {"cloud vyx.favor"}},
      {"sync --force", false, {},
       R"({"ok":true,"action":"--force","slot":null,"all":false,"force":true,"cloud":{"slot":"vyx.favor"}})",
       {"cloud vyx.favor"}},
      {"sync pull s1", false, {},
       R"({"ok":true,"action":"pull","slot":"s1","all":false,"force":false,"cloud":{"slot":"s1"}})", {"cloud s1"}},
      {"setting Menu.File", false, {},
       R"({"ok":true,"page":"Menu.File","route":"/main/settings/menu_file"})",
       {"route /main/settings/menu_file activate"}},
      {"setting DataLocation", false, context_with(0, true),
       R"({"ok":true,"page":"DataLocation","route":"/main/settings/dataLocation"})",
       {"route /main/settings/dataLocation"}},
      {"setting data.location", false, {}, R"({"ok":true})", {}},
      {"reopen now", false, {}, R"({"ok":true})", {}},
      {"panel nonsense", false, {}, R"({"ok":true})", {}},
      {"paste -n 2", false, context_with(5), "error: Operation failed.", {"paste 1"}},
      {"clip show", false, {}, "error: clip verb is not available.", {}},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    recorder.box.open = c.box_open;
    const VerbServices services = recorder.services();
    EXPECT_EQ(text_of(run_verb(host, services, c.line, c.context)), c.result) << c.line;
    EXPECT_EQ(recorder.calls, c.calls) << c.line;
  }
}

TEST_F(RunVerbTest, RecordsTheTargetWindowBeforeParsingAndKeepsItForZero) {
  const Host host = open_with_runner();
  Recorder recorder;
  const VerbServices services = recorder.services();
  EXPECT_FALSE(run_verb(host, services, "clip bogus", context_with(42)));
  EXPECT_EQ(remembered(host), 42u);
  EXPECT_TRUE(run_verb(host, services, "", context_with(0)));
  EXPECT_TRUE(run_verb(host, services, "", std::nullopt));
  EXPECT_EQ(remembered(host), 42u);
}

TEST_F(RunVerbTest, SettingVerbNavigatesAndNotesItsOrigin) {
  const Host host = open_with_runner();
  Recorder recorder;
  const VerbServices services = recorder.services();
  take_pending_host_events(host);
  ASSERT_TRUE(run_verb(host, services, "setting about", std::nullopt));
  const auto drained = take_pending_host_events(host);
  ASSERT_EQ(drained.events.size(), 1u);
  EXPECT_EQ(drained.events[0].name, "navigate");
  EXPECT_EQ(json::json_to_vec(drained.events[0].payload), R"({"route":"/main/settings/about","page":"about"})");
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->parts.find<VerbRunFacts>()->last_command_origin, "setting");
}

TEST_F(RunVerbTest, TheHostRunsVerbLinesThroughTheRegisteredRunner) {
  const Host host = open_with_runner();
  ASSERT_TRUE(host.shared->services.run_verb);
  EXPECT_TRUE(host.shared->services.run_verb(host, "menu-less nothing"));
  EXPECT_EQ(host.shared->services.run_verb(host, "clip bogus").error(), "clip verb parse errors: bogus");
}

}  // namespace
}  // namespace vantrell
