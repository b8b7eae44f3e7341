#include "core/windows/win_v.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "core/windows/foreign_windows_fixture.h"
#include "platform/dialogs.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

namespace p = platform;

constexpr std::string_view kHotkeys = "DisabledHotkeys";
constexpr std::string_view kHistory = "EnableClipboardHistory";
constexpr std::string_view kCloud = "EnableCloudClipboard";
constexpr std::string_view kDisallow = "DisallowClipboardHistory";
constexpr std::string_view kAllow = "AllowClipboardHistory";
constexpr std::string_view kCrossDevice = "AllowCrossDeviceClipboard";

class WinVTest : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  WinVTest() {
    services.desktop = &sim.desktop;
    services.headless = [this] { return headless; };
    services.dialogs_allowed = [this] { return dialogs; };
  }

  p::Registry& registry() { return *sim.desktop.registry; }
  void set_sz(std::string_view key, std::string_view name, std::string_view text) {
    auto k = registry().create_key(key);
    registry().set_value(*k, name, p::kRegSz, p::reg_sz_data(text));
    registry().close_key(*k);
  }
  void set_dword(std::string_view key, std::string_view name, std::uint32_t v) {
    auto k = registry().create_key(key);
    const std::uint8_t data[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), 0, 0};
    registry().set_value(*k, name, p::kRegDword, data);
    registry().close_key(*k);
  }
  std::optional<std::string> sz(std::string_view key, std::string_view name) {
    auto v = registry().value(key, name);
    return v ? p::reg_sz_text(*v) : std::nullopt;
  }
  std::optional<std::uint32_t> dword(std::string_view key, std::string_view name) {
    return read_user_dword(registry(), key, name);
  }
  static bool flag(const json::Value& v, std::string_view key) { return *v.find(key)->as_bool(); }
  static std::string text_of(const json::Value& v) { return *v.find("text")->as_string(); }
  p::sim::SimDialogs& dialogs_sim() { return *sim.dialogs; }

  WinVServices services;
  bool dialogs = false;
};

// Every starting state of the three kinds of values, both ways.
TEST_F(WinVTest, RegistryTableOverHotkeysClipboardAndPolicyValues) {
  const std::optional<std::string> hotkey_states[] = {std::nullopt, "", "ab", "xvV", "v"};
  const std::optional<std::uint32_t> clip_states[] = {std::nullopt, 0u, 1u};
  struct Policy {
    std::string_view key, name;
    std::uint32_t value;
    bool removed;  // on give-back
  };
  const std::optional<Policy> policy_states[] = {std::nullopt,
                                                 Policy{kExplorerPolicyKey, kDisallow, 1, true},
                                                 Policy{kExplorerPolicyKey, kDisallow, 2, false},
                                                 Policy{kSystemPolicyKey, kAllow, 0, true},
                                                 Policy{kSystemPolicyKey, kCrossDevice, 0, true},
                                                 Policy{kSystemPolicyKey, kCrossDevice, 1, false}};
  for (bool enable : {true, false}) {
    for (const auto& hotkeys : hotkey_states) {
      for (const auto& history : clip_states) {
        for (const auto& cloud : clip_states) {
          for (const auto& policy : policy_states) {
            // A fresh in-memory hive for each case.
            sim.desktop.registry = std::make_shared<p::Registry>();
            WinVServices s{&sim.desktop, {}, {}};
            p::Registry& reg = *sim.desktop.registry;
            auto put_dword = [&](std::string_view key, std::string_view name, std::uint32_t v) {
              auto k = reg.create_key(key);
              const std::uint8_t data[4] = {static_cast<std::uint8_t>(v), 0, 0, 0};
              reg.set_value(*k, name, p::kRegDword, data);
              reg.close_key(*k);
            };
            if (hotkeys) {
              auto k = reg.create_key(kExplorerAdvancedKey);
              reg.set_value(*k, kHotkeys, p::kRegSz, p::reg_sz_data(*hotkeys));
              reg.close_key(*k);
            }
            if (history) put_dword(kClipboardKey, kHistory, *history);
            if (cloud) put_dword(kClipboardKey, kCloud, *cloud);
            if (policy) put_dword(policy->key, policy->name, policy->value);

            const json::Value answer = apply_win_v_takeover(s, enable);
            SCOPED_TRACE(::testing::Message() << "enable=" << enable << " hotkeys=" << hotkeys.value_or("<none>")
                                              << " history=" << (history ? int(*history) : -1)
                                              << " cloud=" << (cloud ? int(*cloud) : -1)
                                              << " policy=" << (policy ? policy->name : "<none>"));
            const std::uint32_t target = enable ? 0 : 1;
            const auto after = reg.value(kExplorerAdvancedKey, kHotkeys);
            const std::string before_text = hotkeys.value_or("");
            const bool had_v = before_text.find_first_of("vV") != std::string::npos;
            bool hotkeys_changed;
            if (enable) {
              hotkeys_changed = !had_v;
              ASSERT_TRUE(after);
              EXPECT_EQ(*p::reg_sz_text(*after), had_v ? before_text : before_text + "V");
            } else {
              hotkeys_changed = had_v;
              std::string rest;
              for (char c : before_text) {
                const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
                if (up != 'V') rest.push_back(had_v ? up : c);
              }
              if (had_v && rest.empty()) {
                EXPECT_FALSE(after);
              } else if (hotkeys) {
                EXPECT_EQ(*p::reg_sz_text(*after), rest);
              } else {
                EXPECT_FALSE(after);
              }
            }
            EXPECT_EQ(read_user_dword(reg, kClipboardKey, kHistory), target);
            EXPECT_EQ(read_user_dword(reg, kClipboardKey, kCloud), target);
            bool policy_deleted = false;
            if (policy) {
              const bool gone = !reg.value(policy->key, policy->name);
              policy_deleted = !enable && policy->removed;
              EXPECT_EQ(gone, policy_deleted);
            }
            const bool clip_changed = history != target || cloud != target;
            EXPECT_TRUE(flag(answer, "ok"));
            EXPECT_FALSE(flag(answer, "skipped"));
            EXPECT_EQ(flag(answer, "registryChanged"), clip_changed || hotkeys_changed || policy_deleted);
            EXPECT_EQ(flag(answer, "needsExplorerRestart"), hotkeys_changed || policy_deleted);
            EXPECT_EQ(text_of(answer), win_v_takeover_notice_text(enable, hotkeys_changed || policy_deleted));
            EXPECT_EQ(reg.open_key_count(), 0);
          }
        }
      }
    }
  }
}

TEST_F(WinVTest, NextDisabledHotkeysValue) {
  using disabled_hotkeys::Delete;
  using disabled_hotkeys::Set;
  using disabled_hotkeys::Unchanged;
  EXPECT_EQ(next_disabled_hotkeys_value("", true), DisabledHotkeysChange(Set{"V"}));
  EXPECT_EQ(next_disabled_hotkeys_value("ab", true), DisabledHotkeysChange(Set{"abV"}));
  EXPECT_EQ(next_disabled_hotkeys_value("ab", false), DisabledHotkeysChange(Unchanged{}));
  EXPECT_EQ(next_disabled_hotkeys_value("xvV", true), DisabledHotkeysChange(Unchanged{}));
  EXPECT_EQ(next_disabled_hotkeys_value("xvV", false), DisabledHotkeysChange(Set{"X"}));
  EXPECT_EQ(next_disabled_hotkeys_value("v", false), DisabledHotkeysChange(Delete{}));
}

TEST_F(WinVTest, AFailureAtEachWriteStopsThereAndIsLogged) {
  auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  log::add_sink(lines);
  struct Step {
    p::RegistryOp op;
    int nth;
    std::string text;
    // What is written when the step fails.
    bool hotkeys_deleted, history_written, cloud_written, disallow_deleted;
  };
  const Step steps[] = {
      {p::RegistryOp::DeleteValue, 1, "RegDeleteValueW failed: 5", false, false, false, false},
      {p::RegistryOp::CreateKey, 2, "RegCreateKeyExW failed: 5", true, false, false, false},
      {p::RegistryOp::SetValue, 1, "RegSetValueExW dword failed: 5", true, false, false, false},
      {p::RegistryOp::SetValue, 2, "RegSetValueExW dword failed: 5", true, true, false, false},
      {p::RegistryOp::DeleteValue, 2, "RegDeleteValueW failed: 5", true, true, true, false},
  };
  for (const Step& step : steps) {
    sim.desktop.registry = std::make_shared<p::Registry>();
    WinVServices s{&sim.desktop, {}, {}};
    p::Registry& reg = *sim.desktop.registry;
    auto k = reg.create_key(kExplorerAdvancedKey);
    reg.set_value(*k, kHotkeys, p::kRegSz, p::reg_sz_data("v"));
    reg.close_key(*k);
    k = reg.create_key(kExplorerPolicyKey);
    const std::uint8_t one[4] = {1, 0, 0, 0};
    reg.set_value(*k, kDisallow, p::kRegDword, one);
    reg.close_key(*k);
    reg.failures().fail_nth(step.op, step.nth, 5);
    const json::Value answer = apply_win_v_takeover(s, false);
    SCOPED_TRACE(step.text + " #" + std::to_string(step.nth));
    EXPECT_FALSE(flag(answer, "ok"));
    EXPECT_FALSE(flag(answer, "registryChanged"));
    EXPECT_EQ(text_of(answer), kWinVFailedText);
    EXPECT_EQ(!reg.value(kExplorerAdvancedKey, kHotkeys), step.hotkeys_deleted);
    EXPECT_EQ(read_user_dword(reg, kClipboardKey, kHistory).has_value(), step.history_written);
    EXPECT_EQ(read_user_dword(reg, kClipboardKey, kCloud).has_value(), step.cloud_written);
    EXPECT_EQ(!reg.value(kExplorerPolicyKey, kDisallow), step.disallow_deleted);
    const auto logged = lines->last_formatted(1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("Win+V registry write failed: " + step.text), std::string::npos) << logged.front();
  }
}

TEST_F(WinVTest, HeadlessOrIsolatedTouchesNothing) {
  set_sz(kExplorerAdvancedKey, kHotkeys, "ab");
  headless = true;
  json::Value answer = apply_win_v_takeover(services, true);
  EXPECT_TRUE(flag(answer, "skipped"));
  EXPECT_TRUE(flag(answer, "ok"));
  EXPECT_EQ(text_of(answer), kWinVSkippedText);
  headless = false;
  p::Environment& env = sim.desktop.system->environment();
  env.set(kIsolatedVariable, "1");
  registry().failures().fail_next(p::RegistryOp::OpenKey, 5, 100);  // any access would consume these
  answer = apply_win_v_takeover(services, true);
  EXPECT_TRUE(flag(answer, "skipped"));
  reapply_win_v_takeover_at_startup(services, true);
  registry().failures().clear();
  EXPECT_EQ(sz(kExplorerAdvancedKey, kHotkeys), "ab");
  EXPECT_FALSE(dword(kClipboardKey, kHistory));
  env.set(kIsolatedVariable, "true");
  EXPECT_FALSE(flag(apply_win_v_takeover(services, true), "skipped"));
  EXPECT_EQ(sz(kExplorerAdvancedKey, kHotkeys), "abV");
}

TEST_F(WinVTest, StartupReappliesOnlyWhenTheVIsGone) {
  reapply_win_v_takeover_at_startup(services, false);
  EXPECT_FALSE(registry().value(kExplorerAdvancedKey, kHotkeys));
  set_sz(kExplorerAdvancedKey, kHotkeys, "v");
  reapply_win_v_takeover_at_startup(services, true);
  EXPECT_FALSE(dword(kClipboardKey, kHistory));  // V present: nothing written
  set_sz(kExplorerAdvancedKey, kHotkeys, "a");
  dialogs = true;
  reapply_win_v_takeover_at_startup(services, true);
  EXPECT_EQ(sz(kExplorerAdvancedKey, kHotkeys), "aV");
  EXPECT_EQ(dword(kClipboardKey, kHistory), 0u);
  EXPECT_TRUE(dialogs_sim().message_boxes().empty());
  EXPECT_TRUE(sim.processes->launches().empty());
}

TEST_F(WinVTest, NoticeBoxFollowsTheAnswerAndTheDialogSwitch) {
  const json::Value restart = apply_win_v_takeover(services, true);  // writes V: restart needed
  show_win_v_takeover_notice(services, restart, 0x42);
  EXPECT_TRUE(dialogs_sim().message_boxes().empty());  // dialogs not allowed

  dialogs = true;
  dialogs_sim().queue_message_box_answer(p::kIdNo);
  show_win_v_takeover_notice(services, restart, 0x42);
  ASSERT_EQ(dialogs_sim().message_boxes().size(), 1u);
  const p::MessageBoxRequest question = dialogs_sim().message_boxes().back();
  EXPECT_EQ(question.style, p::kMbYesNo | p::kMbIconQuestion);
  EXPECT_EQ(question.caption, "Halvorsten");
  EXPECT_EQ(question.owner, 0x42u);
  EXPECT_EQ(question.text, win_v_takeover_notice_text(true, true));
  EXPECT_TRUE(sim.processes->launches().empty());

  sim.desktop.system->environment().set("WINDIR", "D:\\Win");
  dialogs_sim().queue_message_box_answer(p::kIdYes);
  show_win_v_takeover_notice(services, restart, 0x42);
  const auto launches = sim.processes->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].request.program, "D:\\Win\\System32\\cmd.exe");
  EXPECT_EQ(launches[0].request.arguments,
            (std::vector<std::string>{"/C", "taskkill /F /IM explorer.exe & start explorer.exe"}));
  EXPECT_TRUE(launches[0].request.no_window);

  // Nothing changed: a plain information box with the short text.
  const json::Value again = apply_win_v_takeover(services, true);
  EXPECT_FALSE(flag(again, "registryChanged"));
  show_win_v_takeover_notice(services, again, 0);
  EXPECT_EQ(dialogs_sim().message_boxes().back().style, p::kMbIconInformation);
  EXPECT_EQ(dialogs_sim().message_boxes().back().text, win_v_takeover_notice_text(true, false));

  // Malformed answers.
  show_win_v_takeover_notice(services, json::Value("x"), 0);
  EXPECT_EQ(dialogs_sim().message_boxes().back().text, kWinVFailedText);
  json::Object no_text;
  no_text.push_back("ok", json::Value(false));
  show_win_v_takeover_notice(services, json::Value(no_text), 0);
  EXPECT_EQ(dialogs_sim().message_boxes().back().text, kWinVFailedText);
  EXPECT_EQ(sim.processes->launches().size(), 1u);

  // The isolated answer shown as it is.
  sim.desktop.system->environment().set(kIsolatedVariable, "1");
  show_win_v_takeover_notice(services, apply_win_v_takeover(services, false), 0);
  EXPECT_EQ(dialogs_sim().message_boxes().back().text, kWinVSkippedText);
  EXPECT_EQ(dialogs_sim().message_boxes().back().style, p::kMbIconInformation);
}

}  // namespace
}  // namespace vantrell
