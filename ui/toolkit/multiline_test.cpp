#include "ui/toolkit/multiline.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_session.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

using Kind = MultilineInputEvent::Kind;

// An owner holding one input in a 200 px column, recording its events and
// the keys that reached it past the input.
struct Owner {
  Entity<MultilineInput> input;
  std::vector<MultilineInputEvent> events;
  std::vector<std::string> passed_keys;
  int wheels_passed = 0;
  std::vector<Subscription> subs;
  AnyElement render(Window&, Context<Owner>& cx) {
    return div()
        .size_full()
        .padding(10)
        .on_key_down(cx.listener([](Owner& o, const KeyDownEvent& e, Window&, Context<Owner>&) {
          o.passed_keys.push_back(e.keystroke.text());
        }))
        .on_scroll_wheel(cx.listener([](Owner& o, const ScrollWheelEvent&, Window&, Context<Owner>&) { ++o.wheels_passed; }))
        .child(div().id("column").flex_col().w(200).child(view(input)));
  }
};

class MultilineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.parent = platform::kHwndMessage;
    cx.app().set_clipboard(session, session, session->create_window(spec));
    WindowOptions options;
    options.bounds = Bounds{{0, 0}, {400, 400}};
    window = &cx.open_window<Owner>(options, [this](Window&, App& app) {
      owner = app.new_entity<Owner>([&] {
        Owner o;
        o.input = app.new_entity<MultilineInput>([&] { return MultilineInput(app); });
        return o;
      });
      owner.update(app, [](Owner& o, Context<Owner>& c) {
        o.subs.push_back(c.subscribe<MultilineInputEvent>(
            o.input, [](Owner& me, Entity<MultilineInput>, const MultilineInputEvent& e, Context<Owner>&) {
              me.events.push_back(e);
            }));
      });
      return owner;
    });
    focus();
  }
  Owner& own() { return const_cast<Owner&>(owner.read(cx.app())); }
  MultilineInput& in() { return const_cast<MultilineInput&>(own().input.read(cx.app())); }
  template <class F>
  void with_input(F f) {
    own().input.update(cx.app(), [&](MultilineInput& m, Context<MultilineInput>& c) { f(m, c); });
    cx.run_until_parked();
  }
  void focus() {
    in().focus_handle.focus(*window);
    window->refresh();
    cx.run_until_parked();
  }
  void set_text(std::string_view t) {
    with_input([&](MultilineInput& m, Context<MultilineInput>& c) { m.set_text(t, c); });
  }
  void caret_at(std::size_t p) {
    with_input([&](MultilineInput& m, Context<MultilineInput>& c) {
      m.move_to(p);
      c.notify();
    });
  }
  void keys(std::string_view k) { ASSERT_TRUE(cx.simulate_keystrokes(*window, k)); }
  void held(std::string_view k) { cx.simulate_event(*window, KeyDownEvent{*Keystroke::parse(k), true}); }
  std::size_t count(Kind kind) {
    return static_cast<std::size_t>(
        std::count_if(own().events.begin(), own().events.end(), [&](const auto& e) { return e.kind == kind; }));
  }
  Bounds area() { return *in().last_bounds; }
  float lh() { return in().line_height(); }

  std::shared_ptr<platform::sim::SimSession> session = platform::sim::SimSession::create({});
  TestAppContext cx;
  Window* window = nullptr;
  Entity<Owner> owner;
};

TEST_F(MultilineTest, PlaceholderAndNewInputDefaults) {
  with_input([](MultilineInput& m, Context<MultilineInput>& c) { m.set_placeholder("Type here", c); });
  EXPECT_EQ(in().height, 220);
  EXPECT_EQ(in().line_height(), 19);
  ASSERT_TRUE(in().layout);
  EXPECT_TRUE(in().layout->placeholder);
  EXPECT_EQ(in().caret(), 0u);
  EXPECT_EQ(area().size.width, 184);  // 200 less 8 px of padding on each side
}

TEST_F(MultilineTest, CrLfNavigation) {
  set_text("a\r\nb");
  caret_at(1);
  keys("end");
  EXPECT_EQ(in().caret(), 1u);  // before the carriage return
  keys("right");
  EXPECT_EQ(in().caret(), 3u);  // CR LF in one step
  keys("end home");
  EXPECT_EQ(in().caret(), 3u);
  keys("left");
  EXPECT_EQ(in().caret(), 1u);
  keys("ctrl-end");
  EXPECT_EQ(in().caret(), 4u);
  keys("up");
  EXPECT_EQ(in().caret(), 1u);
  keys("shift-down");
  EXPECT_EQ(in().selected_range, (ByteRange{1, 4}));
}

TEST_F(MultilineTest, WrappedParagraphHomeEndAndRows) {
  std::string para;
  for (int i = 0; i < 30; ++i) para += "word ";
  para += "end";
  set_text("top\n" + para);
  const LaidOutLine& line = in().layout->lines.at(1);
  ASSERT_GE(line.rows, 3u);
  caret_at(4 + para.size() / 2);  // a middle row
  keys("home");
  EXPECT_EQ(in().caret(), 4u);  // the paragraph's start, not the row's
  caret_at(4 + para.size() / 2);
  keys("end");
  EXPECT_EQ(in().caret(), 4 + para.size());
  // Down on the last visual row stays on that row, at the x nearest its own.
  const float x_before = in().position_of(in().caret(), *window).x;
  const float y_before = in().position_of(in().caret(), *window).y;
  keys("down");
  EXPECT_EQ(in().position_of(in().caret(), *window).y, y_before);
  EXPECT_NEAR(in().position_of(in().caret(), *window).x, x_before, 8);
  // Up on the first row stays on it at the nearest x.
  caret_at(2);
  keys("up");
  EXPECT_EQ(in().position_of(in().caret(), *window).y, 0);
  EXPECT_EQ(in().caret(), 2u);
  // A click below the text lands on the last row at the nearest x.
  const Bounds b = area();
  cx.simulate_click(*window, {b.origin.x + 3, b.origin.y + b.size.height - 5});
  EXPECT_EQ(in().position_of(in().caret(), *window).y, y_before);
  EXPECT_LT(in().caret(), 4 + para.size());
  EXPECT_GT(in().caret(), 4 + para.size() - 30);
}

TEST_F(MultilineTest, EnterTabAndEscapeByMode) {
  struct Case {
    bool submit_mode;
    bool read_only;
    const char* key;
    const char* inserted;  // what the text gains
    std::size_t submits;
    bool passes;  // reaches the owner
  };
  const Case cases[] = {
      {false, false, "enter", "\n", 0, false},       {false, false, "shift-enter", "", 0, true},
      {false, false, "ctrl-enter", "", 0, true},     {false, false, "alt-enter", "", 0, true},
      {true, false, "enter", "", 1, false},          {true, false, "ctrl-enter", "", 1, false},
      {true, false, "shift-enter", "\n", 0, false},  {true, false, "alt-enter", "", 0, true},
      {false, false, "tab", "\t", 0, false},         {false, false, "shift-tab", "", 0, true},
      {false, false, "pageup", "", 0, false},        {false, false, "ctrl-pagedown", "", 0, false},
      {false, false, "escape", "", 0, false},        {false, false, "ctrl-s", "", 0, false},
      {false, true, "enter", "", 0, false},          {true, true, "ctrl-enter", "", 0, false},
      {false, true, "tab", "", 0, false},            {false, true, "escape", "", 0, true},
      {false, true, "ctrl-s", "", 0, true},          {false, true, "shift-enter", "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    set_text("x");
    caret_at(1);
    with_input([&](MultilineInput& m, Context<MultilineInput>& ctx) {
      m.submit_on_enter = c.submit_mode;
      m.set_read_only(c.read_only, ctx);
    });
    own().events.clear();
    own().passed_keys.clear();
    keys(c.key);
    EXPECT_EQ(in().text, std::string("x") + c.inserted);
    EXPECT_EQ(count(Kind::Submit), c.submits);
    EXPECT_EQ(own().passed_keys.size(), c.passes ? 1u : 0u);
    EXPECT_TRUE(in().focus_handle.is_focused(*window));
  }
  set_text("x");
  own().events.clear();
  with_input([&](MultilineInput& m, Context<MultilineInput>& ctx) { m.set_read_only(false, ctx); });
  keys("escape ctrl-s");
  EXPECT_EQ(count(Kind::Escape), 1u);
  EXPECT_EQ(count(Kind::Save), 1u);
  // Held keys insert once.
  with_input([](MultilineInput& m, Context<MultilineInput>&) { m.submit_on_enter = false; });
  caret_at(1);
  held("enter");
  held("tab");
  EXPECT_EQ(in().text, "x");
}

TEST_F(MultilineTest, SetTextTypingAndRevision) {
  set_text("hello\nworld");
  EXPECT_EQ(in().caret(), 0u);
  EXPECT_EQ(in().scroll_top, 0);
  EXPECT_EQ(in().revision, 1u);
  EXPECT_TRUE(own().events.empty());
  cx.simulate_input(*window, "!");
  ASSERT_EQ(count(Kind::Changed), 1u);
  EXPECT_EQ(own().events.back().text, "!hello\nworld");
  EXPECT_EQ(in().revision, 2u);
  keys("backspace");
  EXPECT_EQ(in().text, "hello\nworld");
  // Read-only: moves, selects and copies, changes nothing.
  with_input([](MultilineInput& m, Context<MultilineInput>& c) { m.set_read_only(true, c); });
  keys("shift-end ctrl-c delete");
  EXPECT_EQ(in().text, "hello\nworld");
  EXPECT_EQ(cx.app().read_text_from_clipboard(), "hello");
}

TEST_F(MultilineTest, PasteKeepsLineBreaksOrGoesToTheOwner) {
  ASSERT_TRUE(cx.app().write_text_to_clipboard("a\r\nb\tc"));
  keys("ctrl-v");
  EXPECT_EQ(in().text, "a\r\nb\tc");
  keys("ctrl-a");
  in().owner_handles_paste = true;
  keys("ctrl-v");
  EXPECT_EQ(in().text, "a\r\nb\tc");
  ASSERT_EQ(count(Kind::PasteRequested), 1u);
  MultilineInputEvent request = own().events.back();
  EXPECT_EQ(request.selected_range, (ByteRange{0, 6}));
  EXPECT_EQ(request.revision, in().revision);
  bool pasted = false;
  with_input([&](MultilineInput& m, Context<MultilineInput>& c) { pasted = m.paste_if_unchanged(request, "new", c); });
  EXPECT_TRUE(pasted);
  EXPECT_EQ(in().text, "new");
  // A second delivery of the same request finds the input changed.
  with_input([&](MultilineInput& m, Context<MultilineInput>& c) { pasted = m.paste_if_unchanged(request, "new", c); });
  EXPECT_FALSE(pasted);
}

TEST_F(MultilineTest, AutoHeightFollowsTheContent) {
  with_input([](MultilineInput& m, Context<MultilineInput>& c) {
    m.set_auto_height(24, 124, c);
    m.set_placeholder("a placeholder long enough to wrap over more than one row of the box, surely", c);
    c.notify();
  });
  cx.run_until_parked();
  EXPECT_EQ(in().height, 24);
  EXPECT_EQ(in().line_height(), 20);
  cx.simulate_input(*window, "x");
  EXPECT_EQ(in().height, 24);  // max(20 + 4, 24)
  keys("enter enter enter enter enter");
  EXPECT_EQ(in().height, 124);  // six rows
  keys("enter enter");
  EXPECT_EQ(in().height, 124);
  EXPECT_GT(in().scroll_top, 0);  // the caret's row scrolled into view
}

TEST_F(MultilineTest, WheelScrollsOnlyOverflowingContent) {
  const Bounds b = area();
  cx.simulate_wheel(*window, {b.origin.x + 5, b.origin.y + 5}, ScrollDelta::lines(0, -1));
  EXPECT_EQ(own().wheels_passed, 1);  // fits: the enclosing element gets it
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line\n";
  set_text(many);
  cx.simulate_wheel(*window, {b.origin.x + 5, b.origin.y + 5}, ScrollDelta::lines(0, -2));
  EXPECT_EQ(in().scroll_top, 2 * lh());
  EXPECT_EQ(own().wheels_passed, 1);
  cx.simulate_wheel(*window, {b.origin.x + 5, b.origin.y + 5}, ScrollDelta::pixels(0, -5000));
  EXPECT_EQ(in().scroll_top, in().layout->content_height - b.size.height);
}

TEST_F(MultilineTest, DoubleClickSelectsTheWordWithItsHyphen) {
  set_text("one well-known word");
  const Bounds b = area();
  const float x = b.origin.x + in().position_of(6, *window).x;
  cx.simulate_click(*window, {x, b.origin.y + 5});
  cx.simulate_click(*window, {x, b.origin.y + 5});
  EXPECT_EQ(in().selected_range, (ByteRange{4, 14}));
  EXPECT_EQ(word_around("a  b", 2), (ByteRange{2, 2}));
}

TEST_F(MultilineTest, CompositionOverTwoLinesWaitsForCommit) {
  set_text("ab");
  caret_at(1);
  ASSERT_TRUE(window->input_handler());
  window->input_handler()->replace_and_mark_text_in_range(std::nullopt, "x\ny", std::nullopt, *window, cx.app());
  cx.run_until_parked();
  EXPECT_EQ(in().text, "ax\nyb");
  EXPECT_EQ(in().marked_range, (ByteRange{1, 4}));
  EXPECT_EQ(count(Kind::Changed), 0u);
  keys("left home backspace");  // nothing while composing
  EXPECT_EQ(in().caret(), 4u);
  EXPECT_EQ(in().text, "ax\nyb");
  ASSERT_TRUE(window->input_handler()->bounds_for_range({1, 2}, *window, cx.app()));
  window->input_handler()->unmark_text(*window, cx.app());
  cx.run_until_parked();
  EXPECT_EQ(count(Kind::Changed), 1u);
}

TEST_F(MultilineTest, HugeTextShapesOnlyWhatIsShown) {
  std::string big(50u * 1024 * 1024, 'x');
  for (std::size_t i = 1000; i < big.size(); i += 4096) big[i] = '\n';
  big += "\ntail";
  ASSERT_TRUE(window->input_handler());
  window->input_handler()->replace_text_in_range(std::nullopt, big, *window, cx.app());
  cx.run_until_parked();
  EXPECT_EQ(in().text.size(), big.size());
  std::size_t shaped_bytes = 0;
  for (const LaidOutLine& line : in().layout->lines) {
    if (line.shaped) shaped_bytes += line.range.end - line.range.start;
  }
  EXPECT_LE(shaped_bytes, 64u * 4096);
  EXPECT_GT(shaped_bytes, 0u);
  // The caret at the end is in view; Home goes to the last line's start.
  keys("home");
  EXPECT_EQ(in().caret(), big.size() - 4);
  keys("ctrl-home");
  EXPECT_EQ(in().scroll_top, 0);
}

}  // namespace
}  // namespace vantrell::ui
