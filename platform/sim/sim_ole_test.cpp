#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

// A drop target that accepts copies and records its calls and threads.
class RecordingTarget final : public DropTarget {
 public:
  RecordingTarget(SimSession& s) : s_(s) {}

  HResult drag_enter(const std::shared_ptr<DataObject>&, std::uint32_t, Point, std::uint32_t* effect) override {
    note("enter");
    *effect = (*effect & kDropEffectCopy) != 0 ? kDropEffectCopy : kDropEffectNone;
    return kSOk;
  }
  HResult drag_over(std::uint32_t, Point, std::uint32_t* effect) override {
    note("over");
    *effect &= kDropEffectCopy;
    return kSOk;
  }
  HResult drag_leave() override {
    note("leave");
    return kSOk;
  }
  HResult drop(const std::shared_ptr<DataObject>& data, std::uint32_t, Point, std::uint32_t* effect) override {
    note("drop");
    FormatEtc fe{kCfUnicodeText, kDvAspectContent, -1, kTymedHglobal};
    StgMedium medium;
    if (data->get_data(&fe, &medium) == kSOk) {
      const std::byte* p = s_.global_lock(medium.handle);
      std::lock_guard g(mutex_);
      dropped_text_.assign(reinterpret_cast<const char16_t*>(p));
      s_.global_unlock(medium.handle);
      s_.release_stg_medium(medium);
    }
    *effect = kDropEffectCopy;
    return kSOk;
  }

  std::vector<std::string> calls() {
    std::lock_guard g(mutex_);
    return calls_;
  }
  std::vector<std::uint32_t> threads() {
    std::lock_guard g(mutex_);
    return threads_;
  }
  std::u16string dropped_text() {
    std::lock_guard g(mutex_);
    return dropped_text_;
  }

 private:
  void note(const char* call) {
    std::lock_guard g(mutex_);
    calls_.push_back(call);
    threads_.push_back(s_.current_thread_id());
  }
  SimSession& s_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::uint32_t> threads_;
  std::u16string dropped_text_;
};

// The usual source: Escape cancels, a released button drops.
class PlainSource final : public DropSource {
 public:
  HResult query_continue_drag(bool escape, std::uint32_t key_state) override {
    if (escape) return kDragDropSCancel;
    return (key_state & kMkLButton) != 0 ? kSOk : kDragDropSDrop;
  }
  HResult give_feedback(std::uint32_t effect) override {
    last_effect = effect;
    return kDragDropSUseDefaultCursors;
  }
  std::uint32_t last_effect = 0;
};

Hwnd visible_window(SimSession& s, Rect r) {
  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.style = kWsVisible | kWsPopup;
  spec.x = r.left;
  spec.y = r.top;
  spec.width = r.width();
  spec.height = r.height();
  return s.create_window(spec);
}

TEST(SimOle, RegistrationNeedsOleOnTheWindowsThread) {
  auto s = SimSession::create();
  PumpThread ui(*s);
  auto target = std::make_shared<RecordingTarget>(*s);
  const Hwnd h = ui.run([&] { return visible_window(*s, {0, 0, 100, 100}); });
  EXPECT_EQ(ui.run([&] { return s->register_drag_drop(h, target); }), kCoENotInitialized);
  EXPECT_EQ(ui.run([&] { return s->ole_initialize(); }), kSOk);
  EXPECT_EQ(ui.run([&] { return s->ole_initialize(); }), kSFalse);
  EXPECT_EQ(ui.run([&] { return s->register_drag_drop(h, target); }), kSOk);
  EXPECT_NE(s->get_prop(h, kOleDropTargetProperty), 0u);
  EXPECT_EQ(s->registered_drop_target(h), target);
  EXPECT_EQ(ui.run([&] { return s->register_drag_drop(h, target); }), kDragDropEAlreadyRegistered);
  EXPECT_EQ(s->revoke_drag_drop(h), kSOk);
  EXPECT_EQ(s->get_prop(h, kOleDropTargetProperty), 0u);
  EXPECT_EQ(s->revoke_drag_drop(h), kDragDropENotRegistered);
  const auto pid = s->create_program("C:\\Apps\\x.exe");
  ProgramWindowSpec spec;
  spec.pid = pid;
  const Hwnd theirs = s->create_program_window(spec);
  EXPECT_EQ(ui.run([&] { return s->register_drag_drop(theirs, target); }), kDragDropEInvalidHwnd);
}

TEST(SimOle, AProgramDragsTextOntoTheProgramsWindow) {
  auto s = SimSession::create();
  PumpThread ui(*s);
  auto target = std::make_shared<RecordingTarget>(*s);
  const Hwnd h = ui.run([&] {
    s->ole_initialize();
    const Hwnd w = visible_window(*s, {100, 100, 300, 300});
    s->register_drag_drop(w, target);
    return w;
  });
  (void)h;
  std::vector<std::uint32_t> drag_events;  // touched on the UI thread only
  ui.run([&] {
    return s->set_win_event_hook(
        kEventSystemDragDropStart, kEventSystemDragDropEnd,
        [&](HookHandle, std::uint32_t event, Hwnd, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) {
          drag_events.push_back(event);
        },
        0, 0, kWinEventOutOfContext);
  });
  const std::size_t live = s->live_memory_blocks();
  ProgramDrag drag;
  drag.formats = {{kCfUnicodeText, SimSession::unicode_text_bytes("dropped")}};
  drag.path = {{50, 50}, {150, 150}, {160, 160}};
  const ProgramDragResult r = s->program_drag(drag);
  EXPECT_EQ(ui.run([&] { return drag_events; }),
            (std::vector<std::uint32_t>{kEventSystemDragDropStart, kEventSystemDragDropEnd}));
  EXPECT_TRUE(r.entered);
  EXPECT_TRUE(r.dropped);
  EXPECT_EQ(r.effect, kDropEffectCopy);
  EXPECT_EQ(target->calls(), (std::vector<std::string>{"enter", "over", "drop"}));
  for (std::uint32_t tid : target->threads()) EXPECT_EQ(tid, ui.tid());
  EXPECT_EQ(target->dropped_text(), u"dropped");
  EXPECT_EQ(s->live_memory_blocks(), live);

  // A source that offers only moving is refused; leaving ends the hover.
  drag.allowed_effects = kDropEffectMove;
  drag.path = {{150, 150}, {400, 400}};
  const ProgramDragResult refused = s->program_drag(drag);
  EXPECT_FALSE(refused.dropped);
  EXPECT_EQ(target->calls().back(), "leave");
  // The hook hears of the drag's end only when its thread next pumps; wait
  // for that here, before `drag_events` goes out of scope.
  EXPECT_EQ(ui.run([&] { return drag_events; }),
            (std::vector<std::uint32_t>{kEventSystemDragDropStart, kEventSystemDragDropEnd, kEventSystemDragDropStart,
                                        kEventSystemDragDropEnd}));
}

TEST(SimOle, TheProgramsDragEndsOnAScriptedTargetOrIsCancelled) {
  auto s = SimSession::create();
  const auto pid = s->create_program("C:\\Windows\\explorer.exe");
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.rect = {500, 500, 900, 900};
  const Hwnd folder = s->create_program_window(spec);
  s->set_program_drop_target(folder, ProgramDropTarget{{kCfUnicodeText}, kDropEffectCopy});
  ASSERT_EQ(s->ole_initialize(), kSOk);
  auto memory = std::shared_ptr<GlobalMemory>(s, s.get());
  auto data = std::make_shared<FixedDataObject>(
      memory, std::vector<std::pair<std::uint32_t, std::vector<std::byte>>>{
                  {kCfUnicodeText, SimSession::unicode_text_bytes("record")}});
  auto source = std::make_shared<PlainSource>();

  s->queue_drag_script(DragScript::move_and_release({{600, 600}, {700, 700}}));
  const DragResult dropped = s->do_drag_drop(data, source, kDropEffectCopy);
  EXPECT_EQ(dropped.hr, kDragDropSDrop);
  EXPECT_EQ(dropped.effect, kDropEffectCopy);
  EXPECT_EQ(source->last_effect, kDropEffectCopy);
  const auto drops = s->program_drops(folder);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].data.at(kCfUnicodeText), SimSession::unicode_text_bytes("record"));

  s->queue_drag_script(DragScript::move_and_escape({{600, 600}}));
  EXPECT_EQ(s->do_drag_drop(data, source, kDropEffectCopy).hr, kDragDropSCancel);
  s->queue_drag_script(DragScript::move_and_release({{10, 10}}));  // released over no target
  const DragResult nowhere = s->do_drag_drop(data, source, kDropEffectCopy);
  EXPECT_EQ(nowhere.hr, kDragDropSCancel);
  EXPECT_EQ(nowhere.effect, kDropEffectNone);
  s->ole_uninitialize();
  s->queue_drag_script(DragScript::move_and_release({{600, 600}}));
  EXPECT_EQ(s->do_drag_drop(data, source, kDropEffectCopy).hr, kCoENotInitialized);
}

TEST(SimOle, FixedDataObjectsCheckTheirFormatDescriptions) {
  auto s = SimSession::create();
  FixedDataObject data(std::shared_ptr<GlobalMemory>(s, s.get()), {{kCfHdrop, {}}});
  FormatEtc fe{kCfHdrop, kDvAspectContent, -1, kTymedHglobal};
  EXPECT_EQ(data.query_get_data(&fe), kSOk);
  EXPECT_EQ(data.query_get_data(nullptr), kEInvalidArg);
  fe.index = 0;
  EXPECT_EQ(data.query_get_data(&fe), kDvELindex);
  fe = FormatEtc{kCfHdrop, kDvAspectContent, -1, kTymedIstream};
  EXPECT_EQ(data.query_get_data(&fe), kDvETymed);
  fe = FormatEtc{kCfHdrop, 4, -1, kTymedHglobal};
  EXPECT_EQ(data.query_get_data(&fe), kDvEDvAspect);
  fe = FormatEtc{kCfDib, kDvAspectContent, -1, kTymedHglobal};
  EXPECT_EQ(data.query_get_data(&fe), kDvEFormatEtc);
  std::vector<FormatEtc> listed;
  EXPECT_EQ(data.enum_format_etc(kDataDirSet, &listed), kENotImpl);
  EXPECT_EQ(data.enum_format_etc(kDataDirGet, &listed), kSOk);
  EXPECT_EQ(listed.size(), 1u);
}

}  // namespace
}  // namespace vantrell::platform::sim
