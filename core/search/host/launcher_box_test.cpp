#include "core/search/host/launcher_box.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/search/host/launcher_host_fixture.h"

namespace vantrell::search {
namespace {

using testing::LauncherHost;

struct Recorder {
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> file_paths;
};

class LauncherBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside_ = h_.desktop().open_program("C:\\apps\\editor.exe");
    box_window_ = h_.desktop().open_own_window();
    h_.desktop().session().user_activate(outside_.window);
    auto& e = *h_.effects();
    e.paste_item_into_target = [this](const Host&, const ClipRecord& record, const PasteTarget& target,
                                      const LauncherGuard& guard) -> EffectResult {
      if (before_effect_) before_effect_();
      if (auto g = guard(); !g) return g;
      rec_.calls.push_back("paste " + record.id + " -> " + std::to_string(target.window));
      return {};
    };
    e.run_automation_action = [this](const Host&, std::string_view id, std::string_view param,
                                     const LauncherGuard& guard) -> EffectResult {
      if (auto g = guard(); !g) return g;
      rec_.calls.push_back("action " + std::string(id) + " " + std::string(param));
      return {};
    };
    e.panel_show = [this](const Host&, const json::Value& params, const LauncherGuard& check) -> EffectResult {
      if (auto g = check(); !g) return g;
      rec_.calls.push_back("panel " + json::json_to_vec(params));
      return {};
    };
    e.execute_external_file_items = [this](const Host&, const std::vector<std::string>& paths,
                                           const std::optional<PasteTarget>&, const LauncherGuard& guard) -> EffectResult {
      if (auto g = guard(); !g) return g;
      rec_.file_paths.push_back(paths);
      if (std::none_of(paths.begin(), paths.end(), [](const auto& p) { return !p.empty(); })) {
        return std::unexpected(std::string("没有可打开的文件。"));
      }
      return {};
    };
    e.open_external_target = [this](const Host&, std::string_view target, const LauncherGuard& guard) -> EffectResult {
      if (auto g = guard(); !g) return g;
      rec_.calls.push_back("open " + std::string(target));
      return {};
    };
  }

  void open_box() {
    set_launcher_box_window(h_.host(), box_window_);
    show_launcher_box(h_.host(), LauncherSearchScope::All, std::nullopt);
  }

  std::vector<int> queued_box_commands() {
    auto state = lock_host_state(*h_.host().shared);
    std::vector<int> codes;
    for (const auto& q : state->parts.find<SurfaceCommandState>()->queue) {
      const int code = static_cast<int>(q.command.code);
      if (code == 20 || code == 21) codes.push_back(code);
    }
    return codes;
  }

  LauncherInvokeResult invoke(std::uint8_t kind, std::string id) {
    auto ticket = begin_launcher_box_invocation(h_.host());
    if (!ticket) return std::unexpected(ticket.error());
    return invoke_launcher_box_result(h_.host(), *ticket, {std::move(id), kind});
  }

  LauncherHost h_;
  testing::PasteDesktop::Program outside_;
  platform::Hwnd box_window_ = 0;
  Recorder rec_;
  std::function<void()> before_effect_;
};

TEST_F(LauncherBoxTest, ShowPicksAnOutsideTargetAndQueuesOneCommand) {
  open_box();
  EXPECT_TRUE(launcher_box_state(h_.host()).open);
  EXPECT_EQ(queued_box_commands(), (std::vector<int>{20}));
  close_launcher_box(h_.host());
  close_launcher_box(h_.host());  // closing a closed box still queues 21
  EXPECT_EQ(queued_box_commands(), (std::vector<int>{21}));
  show_launcher_box(h_.host(), LauncherSearchScope::History, box_window_);  // a program window is skipped
  EXPECT_EQ(queued_box_commands(), (std::vector<int>{20}));
  const auto snapshot = launcher_box_state(h_.host());
  EXPECT_EQ(snapshot.scope, LauncherSearchScope::History);
  auto state = lock_host_state(*h_.host().shared);
  EXPECT_EQ(launcher_part(*state)->box.target_window, outside_.window);
}

TEST_F(LauncherBoxTest, ShowFromAProgramWindowUsesTheRememberedTarget) {
  set_launcher_box_window(h_.host(), box_window_);
  {
    auto state = lock_host_state(*h_.host().shared);
    state->parts.find<SurfaceCommandState>()->remembered_paste_target = PasteTarget{outside_.window, outside_.pid};
  }
  h_.desktop().session().user_activate(box_window_);
  show_launcher_box(h_.host(), LauncherSearchScope::All, box_window_);
  auto state = lock_host_state(*h_.host().shared);
  EXPECT_EQ(launcher_part(*state)->box.target_window, outside_.window);
}

TEST_F(LauncherBoxTest, SameWindowTwiceChangesNothing) {
  set_launcher_box_window(h_.host(), box_window_);
  const auto first = launcher_box_state(h_.host());
  set_launcher_box_window(h_.host(), box_window_);
  EXPECT_EQ(launcher_box_state(h_.host()), first);
  set_launcher_box_window(h_.host(), 0);
  EXPECT_FALSE(launcher_box_state(h_.host()).open);
}

TEST_F(LauncherBoxTest, TicketTable) {
  // Box not open.
  set_launcher_box_window(h_.host(), box_window_);
  EXPECT_EQ(begin_launcher_box_invocation(h_.host()).error(), "搜索操作已取消。");
  show_launcher_box(h_.host(), LauncherSearchScope::All, std::nullopt);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"scope changed", [&] { set_launcher_box_scope(h_.host(), LauncherSearchScope::Actions); }},
      {"invalidated", [&] { invalidate_launcher_box_input(h_.host()); }},
      {"second activation", [&] { ASSERT_TRUE(begin_launcher_box_invocation(h_.host()).has_value()); }},
      {"closed and reopened",
       [&] {
         close_launcher_box(h_.host());
         show_launcher_box(h_.host(), LauncherSearchScope::All, std::nullopt);
       }},
      {"new window", [&] { set_launcher_box_window(h_.host(), box_window_ + 1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_box();
    auto ticket = begin_launcher_box_invocation(h_.host());
    ASSERT_TRUE(ticket.has_value());
    EXPECT_TRUE(check_launcher_box_ticket(h_.host(), *ticket).has_value());
    c.change();
    EXPECT_EQ(check_launcher_box_ticket(h_.host(), *ticket).error(), "搜索操作已取消。");
    EXPECT_EQ(commit_launcher_box_ticket(h_.host(), *ticket).error(), "搜索操作已取消。");
    EXPECT_EQ(invoke_launcher_box_result(h_.host(), *ticket, {"x", 3}).error(), "搜索操作已取消。");
  }
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(LauncherBoxTest, HistoryPasteClosesTheBoxUnlessPinned) {
  const std::string id = h_.add_history("text", 1);
  open_box();
  ASSERT_TRUE(invoke(2, id).has_value());
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"paste " + id + " -> " + std::to_string(outside_.window)}));
  EXPECT_FALSE(launcher_box_state(h_.host()).open);

  open_box();
  set_launcher_box_pinned(h_.host(), true);
  auto ticket = begin_launcher_box_invocation(h_.host());
  ASSERT_TRUE(invoke_launcher_box_result(h_.host(), *ticket, {id, 2}).has_value());
  EXPECT_TRUE(launcher_box_state(h_.host()).open);
  EXPECT_EQ(invoke_launcher_box_result(h_.host(), *ticket, {id, 2}).error(), "搜索操作已取消。");
  EXPECT_TRUE(invoke(2, id).has_value());
  EXPECT_EQ(rec_.calls.size(), 3u);
}

TEST_F(LauncherBoxTest, ChangeDuringTheEffectStopsItInsideTheGuardAndIsKept) {
  const std::string id = h_.add_history("text", 1);
  open_box();
  before_effect_ = [&] { set_launcher_box_scope(h_.host(), LauncherSearchScope::History); };
  EXPECT_EQ(invoke(2, id).error(), "搜索操作已取消。");
  EXPECT_TRUE(rec_.calls.empty());
  const auto state = launcher_box_state(h_.host());
  EXPECT_TRUE(state.open);
  EXPECT_EQ(state.scope, LauncherSearchScope::History);
}

TEST_F(LauncherBoxTest, FailuresKeepTheBoxOpen) {
  open_box();
  EXPECT_EQ(invoke(0, "x").error(), "搜索结果已失效。");
  EXPECT_EQ(invoke(2, "  ").error(), "搜索结果已失效。");
  EXPECT_EQ(invoke(2, "missing").error(), "Item not found.");
  EXPECT_TRUE(launcher_box_state(h_.host()).open);
}

TEST_F(LauncherBoxTest, FavouriteKinds) {
  FavorRecord folder = h_.favorite("folder1", "Folder", "", 1, std::nullopt, true);
  FavorRecord link = h_.favorite("link1", "Site", "  https://example.test/  ", 1);
  link.kind = ClipKind::LinkClipItem;
  FavorRecord file = h_.favorite("file1", "File", "C:\\a.txt", 1);
  file.kind = ClipKind::FileClipItem;
  FavorRecord empty_file = h_.favorite("file2", "Nothing", "", 1);
  empty_file.kind = ClipKind::FileClipItem;
  empty_file.body_text.reset();
  FavorRecord text = h_.favorite("text1", "Text", "body", 1);
  h_.add_favorites({folder, link, file, empty_file, text});

  open_box();
  set_launcher_box_pinned(h_.host(), true);
  ASSERT_TRUE(invoke(1, "folder1").has_value());
  ASSERT_TRUE(invoke(1, "link1").has_value());
  ASSERT_TRUE(invoke(1, "file1").has_value());
  EXPECT_EQ(invoke(1, "file2").error(), "没有可打开的文件。");
  ASSERT_TRUE(invoke(1, "text1").has_value());
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{R"(panel {"favorId":"folder1","folderId":"folder1"})",
                                                  "open https://example.test/",
                                                  "paste text1 -> " + std::to_string(outside_.window)}));
  EXPECT_EQ(rec_.file_paths, (std::vector<std::vector<std::string>>{{"C:\\a.txt"}, {}}));
  const auto drained = drain_host_events(lock_host_state(*h_.host().shared)->sink);
  ASSERT_EQ(drained.events.size(), 1u);
  EXPECT_EQ(drained.events[0].name, "hostShow");
  EXPECT_EQ(json::json_to_vec(drained.events[0].payload), R"({"tab":"panel","id":"folder1"})");
}

TEST_F(LauncherBoxTest, ActionRunsWithAnEmptyParameter) {
  open_box();
  ASSERT_TRUE(invoke(3, "act-1").has_value());
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"action act-1 "}));
  EXPECT_FALSE(launcher_box_state(h_.host()).open);
}

}  // namespace
}  // namespace vantrell::search
