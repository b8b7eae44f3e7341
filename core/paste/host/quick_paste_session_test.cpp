#include "core/paste/host/quick_paste_session.h"

#include <gtest/gtest.h>

#include "core/paste/host/input_routing_tick.h"
#include "core/paste/host/quick_paste_commit.h"
#include "core/paste/host/quick_paste_view.h"
#include "core/paste/host/routing_host_fixture.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/store/history_changes.h"
#include "core/store/usage_store.h"
#include "platform/input.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::RoutingHost;
using testing::text_item;

std::vector<std::string> keys_of(platform::sim::SimSession& session, platform::Hwnd window) {
  std::vector<std::string> out;
  for (const ReceivedInput& in : session.received_input(window)) {
    if (in.kind != ReceivedInput::Kind::Key) continue;
    out.push_back(std::string(in.down ? "+" : "-").append(std::to_string(in.vk)));
    EXPECT_TRUE(in.injected);
  }
  return out;
}

std::vector<std::string> ids_of(const std::vector<ClipRecord>& records) {
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r.id);
  return ids;
}

std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> keys;
  for (const auto& member : *object.as_object()) keys.push_back(member.key);
  return keys;
}

// Six items, "a" oldest, and one pinned one; the list shows four.
void seed(RoutingHost& h) {
  h.add({text_item("a", "alpha", 1000), text_item("b", "bravo", 2000), text_item("c", "charlie", 3000),
         text_item("d", "delta", 4000), text_item("e", "echo", 5000), text_item("f", "foxtrot", 6000),
         text_item("p", "pinned", 500, true)});
  h.with_state([](HostState& s) { s.config.quick_paste.list_limit = 4; });
}

// Runs one tick with the clock moving while something waits on it.
void tick(RoutingHost& h) {
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
}

TEST(QuickPaste, SideButtonOpensMovesAndCommitsIntoTheEditor) {
  RoutingHost h;
  seed(h);
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  h.press(editor.window, 1, {300, 300});
  ASSERT_TRUE(input_routing_pending(h.host()));
  tick(h);

  QuickPasteState view = h.view();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(ids_of(view.candidates), (std::vector<std::string>{"f", "e", "d", "c", "p"}));
  EXPECT_EQ(view.active_index, 0);
  EXPECT_EQ(view.paste_target_window, editor.window);
  EXPECT_EQ(h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::ShowQuickPaste}));
  const auto states = h.take_events("quickPasteState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(keys_of(states[0]),
            (std::vector<std::string>{
                "visible", "activeIndex", "hoverCancel", "items", "totalCount", "stateRevision", "anchorScreenX",
                "anchorScreenY", "panelWidthPx", "panelHeightPx", "previewWidthPx", "previewOnLeft",
                "listAnchorRight", "clusterGapPx", "clusterOffsetLeftPx", "clusterOffsetTopPx", "workAreaLeftPx",
                "workAreaTopPx", "workAreaWidthPx", "workAreaHeightPx", "overlayLeftPx", "overlayTopPx",
                "overlayWidthPx", "overlayHeightPx", "hostDpiScaleX", "hostDpiScaleY", "shortcut1Action",
                "shortcut2Action", "enableDeleteShortcut", "enablePasteEnterShortcut", "overlayHint", "fifoArmed",
                "fifoRemainingCount", "fifoTotalCount", "armedItemId", "armedKind", "pinProvider", "openTargetKind",
                "openTargetValue", "snipasteAvailable", "pixPinAvailable", "sessionRevision", "enableFifoShortcut"}));
  EXPECT_EQ(states[0].find("items")->as_array()->size(), 5u);
  EXPECT_EQ(*states[0].find("overlayHint")->as_string(), "滚轮切换 · 松开 X2 粘贴 · 右键 / Esc 取消");
  EXPECT_EQ(states[0].find("anchorScreenX")->as_i64(), 300);

  // A wheel step up from the first item wraps to the last of five.
  h.act(QuickPasteActionCode::Move, -1);
  tick(h);
  EXPECT_EQ(h.view().active_index, 4);
  ASSERT_EQ(h.take_events("quickPasteState").size(), 1u);

  // Releasing with the Enter choice: the overlay closes, then the pinned item
  // is pasted into the editor and Enter follows.
  h.act(QuickPasteActionCode::Commit, 1);
  tick(h);
  EXPECT_FALSE(h.view().visible);
  const auto commands = h.take_commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), SurfaceCommandCode::HideQuickPaste);
  EXPECT_EQ(keys_of(h.session(), editor.window),
            (std::vector<std::string>{"+17", "+86", "-86", "-17", "+13", "-13"}));
  const SharedHistoryStore store = store_handle(*h.host().shared);
  auto locked = store.lock();
  EXPECT_EQ(read_usage(*locked, clip_usage_key("p"))->count, 1);
  EXPECT_EQ(h.take_toast_message(), "");
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(QuickPaste, ATriggerReleasedWhileLoadingCommitsWithoutShowingTheOverlay) {
  RoutingHost h;
  seed(h);
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  h.press(editor.window, 0, {10, 10});
  h.with_state([](HostState& s) { s.parts.find<InputState>()->trigger.released = true; });
  tick(h);
  const auto commands = h.take_commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), SurfaceCommandCode::ShowQuickPaste), 0);
  for (const json::Value& state : h.take_events("quickPasteState")) EXPECT_FALSE(*state.find("visible")->as_bool());
  EXPECT_EQ(keys_of(h.session(), editor.window), (std::vector<std::string>{"+17", "+86", "-86", "-17"}));
  EXPECT_FALSE(h.view().visible);
}

TEST(QuickPaste, ASuppressedPressNeverShowsTheOverlay) {
  RoutingHost h;
  seed(h);
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  const RoutedQuickPasteRequest request = h.press(editor.window, 1, {10, 10});
  h.with_state([&](HostState& s) { s.parts.find<InputState>()->suppressed_presses.insert(request.trigger_serial); });
  tick(h);
  EXPECT_TRUE(h.take_commands().empty());
  EXPECT_TRUE(h.take_events("quickPasteState").empty());
  // Open but unshown until it is closed; the reveal never comes.
  EXPECT_TRUE(h.view().visible);
  EXPECT_FALSE(h.view().reveal_pending);
  h.clock().advance(std::chrono::seconds(1));
  tick(h);
  EXPECT_TRUE(h.take_commands().empty());
}

TEST(QuickPaste, StartIndexFollowsTheSelectionMemoryAndTheStep) {
  struct Case {
    std::optional<std::int32_t> remembered;
    std::int32_t step;
    std::int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{3, 0, 0}, {1, 1, 2}, {std::nullopt, 4, 1}, {2, -1, 2}}) {
    RoutingHost h;
    h.add({text_item("a", "alpha", 1000), text_item("b", "bravo", 2000), text_item("c", "charlie", 3000)});
    const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
    h.with_state([&](HostState& s) {
      if (c.remembered) {
        s.parts.find<QuickPasteState>()->selection_memory = SelectionMemory{h.clock().steady_now(), *c.remembered, 0};
      }
    });
    (void)h.press(editor.window, 1, {10, 10});
    h.with_state([&](HostState& s) {
      auto& queue = s.parts.find<InputState>()->input_command_queue;
      queue.back().open.step = c.step;
    });
    tick(h);
    EXPECT_EQ(h.view().active_index, c.expected) << c.step;
  }
}

TEST(QuickPaste, ItemsArrayIsRebuiltOnlyWhenACandidateChanged) {
  QuickPasteState view;
  view.candidates = {text_item("a", "alpha", 1000), text_item("b", "bravo", 2000)};
  const auto first = quick_paste_items_json(view, {});
  EXPECT_EQ(quick_paste_items_json(view, {}), first);
  view.candidates[1].update_time = UtcDateTime::from_unix_ms(9000);
  const auto second = quick_paste_items_json(view, {});
  EXPECT_NE(second, first);
  const json::Value* revision = (*second)[1].find("contentRevision");
  ASSERT_NE(revision, nullptr);
  EXPECT_EQ(revision->as_array()->size(), 3u);
  EXPECT_TRUE((*revision->as_array())[0].is_null());
  view.candidates.clear();
  EXPECT_TRUE(quick_paste_items_json(view, {})->empty());
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(QuickPaste, DeletingTheLastCandidateReloadsAnEmptyList) {
  RoutingHost h;
  h.add({text_item("only", "one", 1000)});
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  std::vector<std::string> deleted;
  QuickPasteServices services;
  services.call_request = [&](const Host& host, std::string_view method, const json::Value& params,
                              const std::optional<PasteTarget>&) -> Result<json::Value> {
    EXPECT_EQ(method, "clip.items.delete");
    const std::string id = *params.find("id")->as_string();
    deleted.push_back(id);
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    VANTRELL_TRY(delete_clip_record(*locked, id));
    return json::Value(json::Object{});
  };
  h.services(std::move(services));
  h.press(editor.window, 1, {10, 10});
  tick(h);
  ASSERT_EQ(h.view().candidates.size(), 1u);
  (void)h.take_events("quickPasteState");
  h.act(QuickPasteActionCode::Delete);
  tick(h);
  EXPECT_EQ(deleted, (std::vector<std::string>{"only"}));
  const QuickPasteState view = h.view();
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(view.candidates.empty());
  EXPECT_EQ(view.active_index, 0);
  const auto states = h.take_events("quickPasteState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].find("totalCount")->as_i64(), 0);
  EXPECT_TRUE(states[0].find("items")->as_array()->empty());
}

TEST(QuickPaste, ARunningSequentialPasteIsWhatTheOverlayLists) {
  RoutingHost h;
  seed(h);
  const auto editor = h.desktop().open_program("C:\\apps\\editor.exe");
  (void)arm_fifo_session(h.host(), {"b", "c"});
  h.press(editor.window, 1, {10, 10});
  tick(h);
  const QuickPasteState view = h.view();
  EXPECT_EQ(ids_of(view.candidates), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(view.source, 1);
  const auto states = h.take_events("quickPasteState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(*states[0].find("fifoArmed")->as_bool());
  EXPECT_EQ(states[0].find("fifoRemainingCount")->as_i64(), 2);
}

}  // namespace
}  // namespace vantrell
