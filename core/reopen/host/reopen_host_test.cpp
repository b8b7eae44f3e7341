#include "core/reopen/host/reopen_host.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/surface_command_queue.h"
#include "platform/sim/sim_session.h"
#include "core/settings/host/settings_form_requests.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

class ReopenHostTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostRegistrations registrations;
    register_settings_form_requests(registrations);
    register_paste_host(registrations);
    register_reopen_host(registrations);
    host_ = open(std::move(registrations));
  }

  void add_row(std::string_view path, std::int64_t time) {
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(execute_in_writer_scope(*store, "INSERT INTO explorer_record(path,update_time) VALUES(?1,?2)",
                                        {SqlParam(path), SqlParam(time)}));
  }
  std::vector<ReopenHistoryEntry> rows() { return *list_explorer_records(*store_handle(*host_.shared).lock()); }
  std::vector<ReopenExclusion> rules() { return *load_reopen_exclusions(*store_handle(*host_.shared).lock()); }

  std::expected<json::Value, std::string> act(std::string_view request) {
    return apply_reopen_action(host_, *json::json_from_slice(request));
  }
  static std::string counts(const json::Value& reply) {
    const json::Object& o = *reply.as_object();
    return json_to_vec(*o.find("changed")) + "/" + json_to_vec(*o.find("skipped")) + "/" +
           json_to_vec(*o.find("ruleChanged"));
  }
  static std::string receipt(const json::Value& reply) { return json_to_vec(*reply.as_object()->find("undo")); }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& event : take_pending_host_events(host_).events) {
      if (event.name == "reopenHistoryChanged") out.push_back(json_to_vec(event.payload));
    }
    return out;
  }

  Host host_;
};

TEST_F(ReopenHostTest, UnsupportedActionsChangeNothing) {
  for (const char* request : {R"({"action":"invalidateUndo"})", R"({"action":"Remove"})", R"({})", R"([1])"}) {
    EXPECT_EQ(act(request), std::unexpected(std::string("不支持的重开历史操作。"))) << request;
  }
  EXPECT_TRUE(events().empty());
}

TEST_F(ReopenHostTest, RemoveCountsRepeatsOnceAndSkipsRowsRecordedAgain) {
  add_row("C:\\A", 10);
  add_row("C:\\B", 20);
  const auto reply = act(R"({"action":"remove","entries":[{"path":"C:\\A","recordedAt":10},["C:\\A",10],
                             {"path":"C:\\B","recordedAt":19}]})");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(counts(*reply), "1/1/false");
  EXPECT_EQ(rows(), (std::vector<ReopenHistoryEntry>{{"C:\\B", 20}}));
  EXPECT_EQ(events(), std::vector<std::string>{R"({"action":"remove","changed":1,"skipped":1,"ruleChanged":false})"});

  // Undo puts the row back, once.
  const std::string undo = receipt(*reply);
  const std::string restore = R"({"action":"restore","undo":)" + undo + "}";
  const auto restored = act(restore);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(counts(*restored), "1/0/false");
  EXPECT_EQ(receipt(*restored), "null");
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(act(restore), std::unexpected(std::string("core storage: 这次撤销已失效，请查看最新记录。")));

  // Nothing removed: no receipt, and the older undo record is gone.
  const auto again = act(R"({"action":"remove","entries":[{"path":"C:\\B","recordedAt":20}]})");
  const auto nothing = act(R"({"action":"remove","entries":[{"path":"C:\\X","recordedAt":1}]})");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(receipt(*nothing), "null");
  EXPECT_FALSE(act(R"({"action":"restore","undo":)" + receipt(*again) + "}"));
}

TEST_F(ReopenHostTest, ExcludeReplacesARuleAndRestoreBringsItBack) {
  add_row("C:\\Data\\x", 10);
  add_row("C:\\Other", 20);
  const auto first = act(R"({"action":"exclude","path":" C:\\Data ","includeChildren":false})");
  ASSERT_TRUE(first) << first.error();
  const ReopenExclusion old_rule = rules().at(0);
  EXPECT_EQ(old_rule.path, "C:\\Data");

  const auto second = act(R"({"action":"exclude","path":"c:\\data\\","includeChildren":true,"removeExisting":true,
                              "entries":[["C:\\Data\\x",10],["C:\\Other",20]]})");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(counts(*second), "1/0/true");
  ASSERT_EQ(rules().size(), 1u);
  EXPECT_NE(rules()[0].revision, old_rule.revision);
  EXPECT_EQ(rows(), (std::vector<ReopenHistoryEntry>{{"C:\\Other", 20}}));

  const auto restored = act(R"({"action":"restore","undo":)" + receipt(*second) + "}");
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(counts(*restored), "1/0/true") << json_to_vec(*restored);
  EXPECT_EQ(rules(), std::vector<ReopenExclusion>{old_rule});
  // The old rule does not cover the child, so it came back.
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(ReopenHostTest, RuleRequestsAreChecked) {
  EXPECT_EQ(act(R"({"action":"exclude","path":"shell:::{645FF040-5081-101B-9F08-00AA002F954E}","includeChildren":true})"),
            std::unexpected(std::string("core storage: Shell 位置只支持排除此位置，不能推断子目录范围。")));
  EXPECT_TRUE(act(R"({"action":"exclude","path":"shell:::{645FF040-5081-101B-9F08-00AA002F954E}"})"));
  EXPECT_EQ(act(R"({"action":"exclude","path":"   "})"), std::unexpected(std::string("core storage: 目录地址为空或过长。")));
  const std::string longest(32768, 'a');
  EXPECT_TRUE(act(R"({"action":"exclude","path":")" + longest + "\"}"));
  EXPECT_FALSE(act(R"({"action":"exclude","path":")" + longest + "a\"}"));
  EXPECT_EQ(act(R"({"action":"unexclude","path":"C:\\X"})"),
            std::unexpected(std::string("core storage: 排除规则缺少修订，请刷新后重试。")));
  const auto stale = act(R"({"action":"unexclude","path":"shell:::{645ff040-5081-101b-9f08-00aa002f954e}","revision":"x"})");
  ASSERT_TRUE(stale);
  EXPECT_EQ(counts(*stale), "0/1/false");
  const std::string revision = rules().at(0).revision;
  const auto removed =
      act(R"({"action":"unexclude","path":"::{645ff040-5081-101b-9f08-00aa002f954e}","revision":")" + revision + "\"}");
  ASSERT_TRUE(removed);
  EXPECT_EQ(counts(*removed), "1/0/true");
  EXPECT_EQ(rules().size(), 1u);  // the long path's rule
  // Malformed entries are a JSON error.
  EXPECT_TRUE(act(R"({"action":"remove","entries":[["C:\\A"]]})").error().starts_with("json: "));
}

TEST_F(ReopenHostTest, SettingsSaveAndMirrorTheRecorderSwitches) {
  (void)act(R"({"action":"exclude","path":"C:\\A"})");
  const auto reply = act(R"({"action":"settings","recording":false,"historyLimit":5000,"menuLimit":7})");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(counts(*reply), "0/0/false");
  const json::Object& snapshot = *reply->as_object()->find("snapshot")->as_object();
  EXPECT_EQ(json_to_vec(*snapshot.find("recording")), "false");
  EXPECT_EQ(json_to_vec(*snapshot.find("historyLimit")), "2000");
  EXPECT_EQ(json_to_vec(*snapshot.find("menuLimit")), "7");
  auto state = lock_host_state(*host_.shared);
  const auto* part = state->parts.find<ReopenHostState>();
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(part->switches.recording->load());
  EXPECT_EQ(part->switches.history_limit->load(), 2000u);
  state.unlock();
  EXPECT_EQ(events().back(), R"({"action":"settings","changed":0,"skipped":0,"ruleChanged":false})");
}

TEST_F(ReopenHostTest, TheLegacyShowMenuPreferenceMovesOnce) {
  ASSERT_TRUE(apply_legacy_reopen_show_menu(host_, true));
  ASSERT_TRUE(apply_legacy_reopen_show_menu(host_, false));
  auto state = lock_host_state(*host_.shared);
  EXPECT_TRUE(state->config.global.user.re_open_show_menu);
  EXPECT_TRUE(state->config.global.user.re_open_legacy_preference_migrated);
}

TEST_F(ReopenHostTest, StateListsRowsRulesAndTitles) {
  add_row("C:\\Projects\\Demo\\", 30);
  add_row("shell:::{645ff040-5081-101b-9f08-00aa002f954e}", 20);
  add_row("C:\\", 10);
  const auto previous = swap_ui_language(kUiLanguageEnglish);
  const auto state = get_reopen_state(host_);
  swap_ui_language(previous);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(json_to_vec(*state),
            R"({"entries":[{"title":"Demo","path":"C:\\Projects\\Demo\\","recordedAt":30,"opened":false},)"
            R"({"title":"Recycle Bin","path":"shell:::{645ff040-5081-101b-9f08-00aa002f954e}","recordedAt":20,"opened":false},)"
            R"({"title":"C:","path":"C:\\","recordedAt":10,"opened":false}],"opened":[],"exclusions":[],)"
            R"("recording":true,"historyLimit":200,"menuLimit":10,"showMenu":false})");
  ASSERT_TRUE(kv_set(*store_handle(*host_.shared).lock(), kReopenExclusionsKey, "not json"));
  EXPECT_TRUE(get_reopen_state(host_).error().starts_with("json: "));
}

class ReopenDisplayTest : public ReopenHostTest {
 protected:
  platform::Hwnd other_window() {
    const std::uint32_t pid = sim_.session->create_program("C:\\Tools\\editor.exe");
    platform::sim::ProgramWindowSpec spec;
    spec.pid = pid;
    return sim_.session->create_program_window(spec);
  }
  platform::Hwnd own_window() {
    platform::CreateWindowSpec spec;
    spec.class_name = "VantrellTestWindow";
    platform::WindowClass window_class;
    window_class.name = spec.class_name;
    sim_.desktop.windows->register_class(window_class);
    return sim_.desktop.windows->create_window(spec);
  }
  void remember_target(platform::Hwnd window) {
    auto state = lock_host_state(*host_.shared);
    state->parts.find<SurfaceCommandState>()->remembered_paste_target = PasteTarget{window, 1};
  }
  std::vector<int> reopen_commands() {
    auto state = lock_host_state(*host_.shared);
    std::vector<int> out;
    for (const auto& queued : state->parts.find<SurfaceCommandState>()->queue) {
      const int code = static_cast<int>(queued.command.code);
      if (code == 22 || code == 23) out.push_back(code);
    }
    return out;
  }
  std::string presentation() { return json_to_vec(get_reopen_presentation_state(host_)); }
};

TEST_F(ReopenDisplayTest, TicketsLastUntilTheNextStartEndOrWindowChange) {
  const platform::Hwnd target = other_window();
  std::vector<std::string> opened;
  set_reopen_folder_opener(host_, ReopenFolderOpener{
                                      {},
                                      [&](const Host&, std::string_view path, std::optional<platform::Hwnd> to)
                                          -> std::expected<void, std::string> {
                                        opened.push_back(std::string(path) + "@" + std::to_string(to.value_or(0)));
                                        return {};
                                      }});
  set_reopen_window_handle(host_, 0x500);
  begin_reopen_display_session(host_, target);
  begin_reopen_display_session(host_, target);
  end_reopen_display_session(host_);
  const auto stale = get_reopen_display_ticket(host_);
  EXPECT_FALSE(stale);
  begin_reopen_display_session(host_, target);
  EXPECT_EQ(reopen_commands(), std::vector<int>{22});
  const auto ticket = get_reopen_display_ticket(host_);
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->target, target);
  EXPECT_EQ(open_folder_in_reopen_session(host_, "  ", *ticket, std::nullopt),
            std::unexpected(std::string("目录路径不能为空。")));
  EXPECT_TRUE(open_folder_in_reopen_session(host_, "C:\\A", *ticket, std::nullopt));
  EXPECT_EQ(opened, std::vector<std::string>{"C:\\A@" + std::to_string(target)});

  const std::string before = presentation();
  set_reopen_window_handle(host_, 0x500);
  EXPECT_EQ(presentation(), before);
  begin_reopen_display_session(host_, target);
  EXPECT_EQ(open_folder_in_reopen_session(host_, "C:\\A", *ticket, std::nullopt),
            std::unexpected(std::string("重开操作已取消。")));
  set_reopen_window_handle(host_, 0);
  EXPECT_TRUE(presentation().starts_with(R"({"visible":false,"hwnd":0,)"));
}

TEST_F(ReopenDisplayTest, TargetsAreNeverTheProgramsOwnWindows) {
  const platform::Hwnd own = own_window();
  const platform::Hwnd other = other_window();
  ASSERT_NE(own, 0u);
  remember_target(other);
  sim_.session->user_activate(own);
  set_reopen_window_handle(host_, 0x500);
  begin_reopen_display_session(host_, own);
  EXPECT_EQ(get_reopen_display_ticket(host_)->target, other);
  remember_target(own);
  begin_reopen_display_session(host_, own);
  EXPECT_EQ(get_reopen_display_ticket(host_)->target, 0u);
  // While no session is active the remembered target is reported.
  end_reopen_display_session(host_);
  remember_target(other);
  EXPECT_TRUE(presentation().ends_with(R"("targetHwnd":)" + std::to_string(other) + "}"));
}

TEST(ReopenEntryTitle, UsesOpenWindowTitlesForShellLocations) {
  const std::vector<ExplorerWindow> opened = {{"::{374DE290-123F-4565-9164-39C4925E467B}", "", 1},
                                              {"shell:::{374DE290-123F-4565-9164-39C4925E467B}", "Downloads", 2}};
  EXPECT_EQ(reopen_entry_title("::{374de290-123f-4565-9164-39c4925e467b}\\", opened), "Downloads");
  EXPECT_EQ(reopen_entry_title("shell:::{AAAA}", opened), "shell:::{AAAA}");
  EXPECT_EQ(reopen_entry_title("\\\\\\", opened), "\\\\\\");
  const auto previous = swap_ui_language(kUiLanguageChinese);
  EXPECT_EQ(reopen_entry_title("SHELL:::{645FF040-5081-101B-9F08-00AA002F954E}", {}), "回收站");
  swap_ui_language(previous);
}

}  // namespace
}  // namespace vantrell
