#include "ui/toolkit/input.h"

#include <QInputMethodEvent>

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "platform/sim/sim_session.h"
#include "ui/framework/qt_input.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

// An owner view holding one search input, recording what it emits.
struct Owner {
  Entity<SearchInput> input;
  std::vector<SearchInputEvent> events;
  std::vector<Point> drags;
  std::vector<Subscription> subs;
  AnyElement render(Window&, Context<Owner>&) {
    return div().size_full().padding(10).child(div().id("row").flex_row().w(300).child(view(input)));
  }
};

class SearchInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.parent = platform::kHwndMessage;
    cx.app().set_clipboard(session, session, session->create_window(spec));
    window = &cx.open_window<Owner>({}, [this](Window&, App& app) {
      owner = app.new_entity<Owner>([&] {
        Owner o;
        o.input = app.new_entity<SearchInput>([&] { return SearchInput(app, false); });
        return o;
      });
      owner.update(app, [](Owner& o, Context<Owner>& c) {
        o.subs.push_back(c.subscribe<SearchInputEvent>(
            o.input, [](Owner& me, Entity<SearchInput>, const SearchInputEvent& e, Context<Owner>&) {
              me.events.push_back(e);
            }));
        o.subs.push_back(c.subscribe<SearchInputDragRequest>(
            o.input, [](Owner& me, Entity<SearchInput>, const SearchInputDragRequest& e, Context<Owner>&) {
              me.drags.push_back(e.press_position);
            }));
      });
      return owner;
    });
  }
  Entity<SearchInput> input_entity() { return owner.read(cx.app()).input; }
  SearchInput& in() { return const_cast<SearchInput&>(input_entity().read(cx.app())); }
  std::vector<SearchInputEvent>& events() { return const_cast<Owner&>(owner.read(cx.app())).events; }
  void focus() {
    in().focus_handle.focus(*window);
    window->refresh();
    cx.run_until_parked();
  }
  void set_text(std::string_view t) {
    input_entity().update(cx.app(), [&](SearchInput& s, Context<SearchInput>& c) { s.set_text(t, c); });
    cx.run_until_parked();
  }
  void keys(std::string_view k) { ASSERT_TRUE(cx.simulate_keystrokes(*window, k)); }
  bool send(QEvent& e) {
    bool handled = dispatch_qt_event(*window, e);
    cx.run_until_parked();
    return handled;
  }
  std::string snapshot_text() {
    json::Writer w;
    w.value(search_input_snapshot(in()));
    return w.take();
  }

  std::shared_ptr<platform::sim::SimSession> session = platform::sim::SimSession::create({});
  TestAppContext cx;
  Window* window = nullptr;
  Entity<Owner> owner;
};

TEST_F(SearchInputTest, SnapshotOfANewInput) {
  EXPECT_EQ(snapshot_text(),
            R"({"displayedText":"","committedText":"","selectionUtf16":[0,0],"selectionReversed":false,)"
            R"("markedRangeUtf16":null,"compositionUpdates":0,"compositionCommits":0,"compositionCancels":0,)"
            R"("changedEvents":0,"submitEvents":0,"escapeEvents":0,"candidateBoundsRequests":0,)"
            R"("heldEnterKeysSuppressed":0,"heldEscapeKeysSuppressed":0,"windowDragEnabled":false,)"
            R"("windowDragRequests":0,"candidateBounds":null})");
  EXPECT_EQ(in().placeholder, "Search clipboard");
}

TEST_F(SearchInputTest, TypingNavigationAndGraphemeClusters) {
  focus();
  cx.simulate_input(*window, "ab");
  EXPECT_EQ(in().text, "ab");
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events().back().text, "ab");
  const std::string flag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";  // a regional-indicator pair
  cx.simulate_input(*window, flag);
  keys("left");
  EXPECT_EQ(in().caret(), 2u);  // stepped over the whole flag
  keys("right backspace");
  EXPECT_EQ(in().text, "ab");
  keys("home backspace");
  EXPECT_EQ(in().text, "ab");
  EXPECT_EQ(in().counters.changed_events, 5u);  // a, b, the two halves of the flag, its removal; not the no-op
  keys("shift-end");
  EXPECT_EQ(in().selected_range, (ByteRange{0, 2}));
  keys("shift-left");
  EXPECT_EQ(in().selected_range, (ByteRange{0, 1}));
  keys("shift-home shift-right");
  EXPECT_EQ(in().selected_range, (ByteRange{0, 1}));
  EXPECT_FALSE(in().selection_reversed);
}

TEST_F(SearchInputTest, ClipboardKeysAndCrLfPaste) {
  focus();
  ASSERT_TRUE(cx.app().write_text_to_clipboard("x\r\ny"));
  keys("ctrl-v");
  EXPECT_EQ(in().text, "x  y");
  EXPECT_EQ(in().caret(), 4u);
  keys("ctrl-a ctrl-x");
  EXPECT_EQ(in().text, "");
  EXPECT_EQ(cx.app().read_text_from_clipboard(), "x  y");
  set_text("copy me");
  keys("ctrl-a ctrl-c");
  EXPECT_EQ(cx.app().read_text_from_clipboard(), "copy me");
}

TEST_F(SearchInputTest, ReadOnlyRefusesEditsButNavigatesAndCopies) {
  set_text("fixed");
  in().read_only = true;
  focus();
  cx.simulate_input(*window, "z");
  ASSERT_TRUE(cx.app().write_text_to_clipboard("pasted"));
  keys("backspace home delete ctrl-v ctrl-a ctrl-x");
  EXPECT_EQ(in().text, "fixed");
  QInputMethodEvent preedit(QString::fromUtf8("に"), {});
  send(preedit);
  EXPECT_EQ(in().text, "fixed");
  EXPECT_EQ(in().counters.composition_updates, 0u);
  keys("ctrl-c");
  EXPECT_EQ(cx.app().read_text_from_clipboard(), "fixed");
  EXPECT_EQ(in().selected_range, (ByteRange{0, 5}));
  EXPECT_TRUE(events().empty());
}

TEST_F(SearchInputTest, EnterEscapeHeldAndComposing) {
  focus();
  cx.simulate_event(*window, KeyDownEvent{*Keystroke::parse("enter"), false});
  cx.simulate_event(*window, KeyDownEvent{*Keystroke::parse("enter"), true});
  cx.simulate_event(*window, KeyDownEvent{*Keystroke::parse("enter"), true});
  EXPECT_EQ(in().counters.submit_events, 1u);
  EXPECT_EQ(in().counters.held_enter_keys_suppressed, 2u);
  keys("escape");
  EXPECT_EQ(in().counters.escape_events, 1u);
  // Shift+Enter is not the input's.
  keys("shift-enter");
  EXPECT_EQ(in().counters.submit_events, 1u);
  // An input-method composition: Enter emits nothing while composing.
  QInputMethodEvent preedit(QString::fromUtf8("にほ"), {});
  send(preedit);
  ASSERT_TRUE(in().marked_range);
  EXPECT_EQ(*in().marked_range, (ByteRange{0, 6}));
  keys("enter left");
  EXPECT_EQ(in().counters.submit_events, 1u);
  EXPECT_EQ(in().caret(), 6u);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("日本"));
  send(commit);
  EXPECT_EQ(in().text, "日本");
  EXPECT_FALSE(in().marked_range);
  EXPECT_EQ(in().counters.composition_updates, 1u);
  EXPECT_EQ(in().counters.composition_commits, 1u);
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back().kind, SearchInputEvent::Kind::Changed);
  EXPECT_EQ(events().back().text, "日本");
  // Committing a composition that gives back the same text emits nothing.
  const auto before = in().counters.changed_events;
  QInputMethodEvent again(QString::fromUtf8("x"), {});
  send(again);
  QInputMethodEvent cancel;
  send(cancel);
  EXPECT_EQ(in().text, "日本");
  EXPECT_EQ(in().counters.composition_cancels, 1u);
  EXPECT_EQ(in().counters.changed_events, before);
}

TEST_F(SearchInputTest, SurrogateRangesAndCandidateBounds) {
  set_text("a\xF0\x9F\x98\x80" "b");
  focus();
  auto handler = window->input_handler();
  ASSERT_TRUE(handler);
  auto part = handler->text_for_range({1, 2}, *window, cx.app());
  ASSERT_TRUE(part);
  EXPECT_EQ(part->text, "\xF0\x9F\x98\x80");
  EXPECT_EQ(part->actual, (Utf16Range{1, 3}));
  auto bounds = handler->bounds_for_range({10, 20}, *window, cx.app());
  ASSERT_TRUE(bounds);
  ASSERT_TRUE(in().last_bounds);
  const Bounds b = *in().last_bounds;
  EXPECT_GE(bounds->size.width, 1.0f);
  EXPECT_GE(bounds->origin.x, b.origin.x);
  EXPECT_LE(bounds->origin.x + bounds->size.width, b.origin.x + b.size.width);
  EXPECT_EQ(in().counters.candidate_bounds_requests, 1u);
  EXPECT_NE(snapshot_text().find("\"candidateBounds\":{\"x\":"), std::string::npos);
}

TEST_F(SearchInputTest, LongTextKeepsTheCaretInViewWithinBounds) {
  set_text(std::string(400, 'w'));
  focus();
  const Bounds b = *in().last_bounds;
  ASSERT_TRUE(in().cached_line);
  const float width = in().cached_line->width();
  const float visible = b.size.width - 2;
  ASSERT_GT(width, visible);
  EXPECT_FLOAT_EQ(in().scroll_x, width - visible);  // caret at the end
  keys("home");
  EXPECT_EQ(in().scroll_x, 0.0f);
  for (int i = 0; i < 50; ++i) keys("right");
  const float caret_x = in().cached_line->x_for(in().caret());
  EXPECT_GE(caret_x, in().scroll_x);
  EXPECT_LE(caret_x, in().scroll_x + visible);
  set_text("");
  EXPECT_EQ(in().scroll_x, 0.0f);
}

TEST_F(SearchInputTest, DoubleClickClearsOrSelects) {
  set_text("hello");
  ASSERT_TRUE(cx.simulate_click(*window, "row"));
  ASSERT_TRUE(cx.simulate_click(*window, "row"));
  EXPECT_EQ(in().text, "");
  in().clear_on_double_click = false;
  set_text("hello");
  cx.advance_clock(std::chrono::seconds(1));
  ASSERT_TRUE(cx.simulate_click(*window, "row"));
  ASSERT_TRUE(cx.simulate_click(*window, "row"));
  EXPECT_EQ(in().text, "hello");
  EXPECT_EQ(in().selected_range, (ByteRange{0, 5}));
}

TEST_F(SearchInputTest, WindowDragNeedsMoreThanTwoPixels) {
  in().window_drag_enabled = true;
  set_text("drag");
  window->refresh();
  cx.run_until_parked();
  const Bounds lb = *in().last_bounds;
  const Point start{lb.origin.x + lb.size.width / 2, lb.origin.y + lb.size.height / 2};
  cx.simulate_mouse_down(*window, start);
  cx.simulate_event(*window, MouseMoveEvent{{start.x + 2, start.y}, MouseButton::Left, {}});
  EXPECT_EQ(in().counters.window_drag_requests, 0u);
  cx.simulate_event(*window, MouseMoveEvent{{start.x + 2.5f, start.y}, MouseButton::Left, {}});
  EXPECT_EQ(in().counters.window_drag_requests, 1u);
  EXPECT_FALSE(in().selecting);
  cx.simulate_event(*window, MouseMoveEvent{{start.x + 9, start.y}, MouseButton::Left, {}});
  EXPECT_EQ(in().counters.window_drag_requests, 1u);
  cx.simulate_mouse_up(*window, {start.x + 9, start.y});
  EXPECT_EQ(owner.read(cx.app()).drags.size(), 1u);
}

TEST_F(SearchInputTest, FiftyMegabytePasteShapesABoundedStretch) {
  focus();
  std::string big(50u * 1024 * 1024, 'x');
  for (std::size_t i = 1000; i < big.size(); i += 4096) big[i] = '\n';
  // What a paste inserts goes through the same replacement as typing; the
  // platform clipboard's own conversions are left out of this test.
  ASSERT_TRUE(window->input_handler());
  window->input_handler()->replace_text_in_range(std::nullopt, big, *window, cx.app());
  cx.run_until_parked();
  EXPECT_EQ(in().text.size(), big.size());
  EXPECT_EQ(in().text[1000], ' ');
  EXPECT_EQ(in().caret(), big.size());
  ASSERT_TRUE(in().cached_line);
  EXPECT_LE(in().cached_line->shaped->text().size(), kSearchInputStretchBytes);
  EXPECT_EQ(in().cached_line->end, big.size());
  keys("home");
  EXPECT_EQ(in().cached_line->base, 0u);
  EXPECT_LE(in().cached_line->shaped->text().size(), kSearchInputStretchBytes);
  EXPECT_EQ(in().scroll_x, 0.0f);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events().back().text.size(), big.size());
}

TEST_F(SearchInputTest, FiftyMegabytePasteThroughTheClipboard) {
  focus();
  std::string big(50u * 1024 * 1024, 'y');
  for (std::size_t i = 1000; i < big.size(); i += 4096) big.replace(i, 3, "\xE4\xB8\xAD");  // a CJK letter now and then
  ASSERT_TRUE(cx.app().write_text_to_clipboard(big));
  keys("ctrl-v");
  EXPECT_EQ(in().text.size(), big.size());
  EXPECT_EQ(in().text.compare(0, 1003, big, 0, 1003), 0);
  EXPECT_LE(in().cached_line->shaped->text().size(), kSearchInputStretchBytes);
}

}  // namespace
}  // namespace vantrell::ui
