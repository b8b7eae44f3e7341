#include "core/paste/host/input_routing_tick.h"

#include <gtest/gtest.h>

#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/routing_host_fixture.h"
#include "core/paste/host/sequential_paste_session.h"
#include "platform/input.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::RoutingHost;
using testing::text_item;

std::vector<std::string> keys_of(platform::sim::SimSession& session, platform::Hwnd window) {
  std::vector<std::string> out;
  for (const ReceivedInput& in : session.received_input(window)) {
    if (in.kind == ReceivedInput::Kind::Key) out.push_back((in.down ? "+" : "-") + std::to_string(in.vk));
  }
  return out;
}

void tick(RoutingHost& h) {
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
}

struct Fixture {
  RoutingHost h;
  testing::PasteDesktop::Program editor;
  Fixture() {
    h.add({text_item("a", "alpha", 1000), text_item("b", "bravo", 2000), text_item("c", "charlie", 3000)});
    editor = h.desktop().open_program("C:\\apps\\editor.exe");
  }
  void open(std::uint8_t trigger = 1, std::uint8_t disarm = 0) {
    (void)h.press(editor.window, trigger, {50, 50});
    h.with_state([&](HostState& s) { s.parts.find<InputState>()->input_command_queue.back().disarm = disarm; });
    tick(h);
  }
};

TEST(InputRoutingTick, ACancelOfTheSequentialPasteRunsWhateverTheGeneration) {
  Fixture f;
  const std::uint64_t generation = arm_fifo_session(f.h.host(), {"a", "b"});
  (void)f.h.take_toast_message();
  RoutedQuickPasteRequest cancel;
  cancel.action = {QuickPasteActionCode::CancelFifo, 0};
  cancel.fifo_generation = generation;
  cancel.generation = 77;
  f.h.route(cancel);
  tick(f.h);
  EXPECT_FALSE(f.h.part<SequentialPasteState>().active());
  EXPECT_EQ(f.h.take_toast_message(), "连续粘贴已取消");
}

TEST(InputRoutingTick, AStaleActionIsDroppedWithoutDisarm) {
  Fixture f;
  f.open();
  f.h.session().clear_received(f.editor.window);
  f.h.session().set_key_down(platform::kVkMenu, true);
  RoutedQuickPasteRequest move;
  move.action = {QuickPasteActionCode::Move, 1};
  move.generation = f.h.view().generation + 1;
  move.trigger_serial = f.h.part<InputState>().trigger_serial;
  move.disarm = 1;
  f.h.route(move);
  tick(f.h);
  EXPECT_EQ(f.h.view().active_index, 0);
  EXPECT_TRUE(keys_of(f.h.session(), f.editor.window).empty());
  // A move of an older press is dropped too.
  move.generation = f.h.view().generation;
  move.trigger_serial -= 1;
  f.h.route(move);
  tick(f.h);
  EXPECT_EQ(f.h.view().active_index, 0);
  EXPECT_TRUE(keys_of(f.h.session(), f.editor.window).empty());
}

TEST(InputRoutingTick, TheDisarmTapsCtrlOnlyWhileAltIsHeld) {
  {
    Fixture f;
    f.h.session().set_key_down(platform::kVkMenu, true);
    f.open(2, 1);
    EXPECT_EQ(keys_of(f.h.session(), f.editor.window), (std::vector<std::string>{"+17", "-17"}));
    EXPECT_TRUE(f.h.view().visible);
  }
  {
    Fixture f;
    f.open(2, 1);
    EXPECT_TRUE(keys_of(f.h.session(), f.editor.window).empty());
    EXPECT_TRUE(f.h.view().visible);
  }
}

TEST(InputRoutingTick, TheOverlayClosesAfter120Seconds) {
  Fixture f;
  f.open();
  f.h.clock().advance(std::chrono::seconds(119));
  tick(f.h);
  EXPECT_TRUE(f.h.view().visible);
  const std::uint64_t generation = f.h.view().generation;
  f.h.clock().advance(std::chrono::seconds(1));
  tick(f.h);
  EXPECT_FALSE(f.h.view().visible);
  EXPECT_EQ(f.h.view().generation, generation + 1);
}

TEST(InputRoutingTick, AnUnplacedOverlayIsRevealedOnceItsDeadlinePassed) {
  Fixture f;
  f.open();
  EXPECT_TRUE(f.h.view().reveal_pending);
  (void)f.h.take_commands();
  f.h.clock().advance(std::chrono::milliseconds(219));
  tick(f.h);
  EXPECT_TRUE(f.h.take_commands().empty());
  f.h.clock().advance(std::chrono::milliseconds(1));
  tick(f.h);
  EXPECT_EQ(f.h.take_commands(), (std::vector<SurfaceCommandCode>{SurfaceCommandCode::ShowQuickPaste}));
  const QuickPasteState view = f.h.view();
  EXPECT_TRUE(view.revealed);
  EXPECT_FALSE(view.reveal_pending);
  EXPECT_EQ(view.scale, 1.0);
  EXPECT_FALSE(view.remembered_rect.has_value());
}

TEST(InputRoutingTick, ReleasingTheAltChordCommitsOnce) {
  Fixture f;
  f.open(2);
  f.h.with_state([](HostState& s) {
    AltChordRecord& chord = s.parts.find<InputState>()->alt_chord;
    chord = {3, true, true, false, true, false, false, 0};
  });
  tick(f.h);
  EXPECT_FALSE(f.h.view().visible);
  EXPECT_EQ(keys_of(f.h.session(), f.editor.window), (std::vector<std::string>{"+17", "+86", "-86", "-17"}));
  EXPECT_EQ(f.h.part<InputState>().alt_chord.phase, 0);
  tick(f.h);
  EXPECT_EQ(keys_of(f.h.session(), f.editor.window).size(), 4u);
}

TEST(InputRoutingTick, TwoTicksOfOneHostNeverOverlap) {
  Fixture f;
  std::shared_ptr<std::atomic<bool>> guard = f.h.view().tick_guard;
  guard->store(true);
  EXPECT_FALSE(run_input_routing_tick(f.h.host()));
  guard->store(false);
  EXPECT_TRUE(run_input_routing_tick(f.h.host()));
}

TEST(InputRoutingTick, PendingWorkAsTheServiceLoopAsks) {
  Fixture f;
  EXPECT_FALSE(input_routing_pending(f.h.host()));
  f.h.with_state([](HostState& s) { s.parts.find<InputState>()->pending_menu_removals.push_back("m1"); });
  EXPECT_TRUE(input_routing_pending(f.h.host()));
  std::vector<std::string> removed;
  QuickPasteServices services;
  services.remove_menu_session = [&](const Host&, std::string_view id) { removed.emplace_back(id); };
  f.h.services(std::move(services));
  tick(f.h);
  EXPECT_EQ(removed, (std::vector<std::string>{"m1"}));
  EXPECT_FALSE(input_routing_pending(f.h.host()));
  {
    // A busy host lock counts as work.
    auto held = lock_host_state(*f.h.host().shared);
    EXPECT_TRUE(input_routing_pending(f.h.host()));
  }
  f.open();
  EXPECT_TRUE(input_routing_pending(f.h.host()));
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(InputRoutingLoop, TicksWhenTheHooksLeaveWorkAndStopsOnRequest) {
  Fixture f;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::thread loop([&] { run_input_routing_loop(f.h.host(), stop); });
  (void)f.h.press(f.editor.window, 1, {50, 50});
  std::shared_ptr<InputShared> input = f.h.part<InputState>().shared;
  input->resync_waker.notify();
  for (int i = 0; i < 20000 && !f.h.view().visible; ++i) {
    if (f.h.clock().waiter_count() > 0) f.h.clock().advance(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  EXPECT_TRUE(f.h.view().visible);
  stop->store(true);
  input->resync_waker.notify();
  f.h.clock().advance(std::chrono::milliseconds(100));
  loop.join();
}

}  // namespace
}  // namespace vantrell
