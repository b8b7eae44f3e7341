#include <cstring>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "platform/sim/sim_session.h"
#include "ui/framework/clipboard_text.h"
#include "ui/framework/grapheme.h"
#include "ui/framework/qt_input.h"
#include "ui/framework/test_app.h"
#include "ui/framework/text_input.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

// A bare text field: byte offsets inside, UTF-16 at the interface.
struct Field {
  FocusHandle focus;
  std::string text;
  std::size_t sel_start = 0;
  std::size_t sel_end = 0;
  std::optional<std::pair<std::size_t, std::size_t>> marked;

  std::size_t utf16(std::size_t byte) const { return text::utf16_length(std::string_view(text).substr(0, byte)); }
  static std::size_t bytes_of(std::string_view s, std::size_t units) {
    std::size_t pos = 0, counted = 0;
    while (pos < s.size() && counted < units) {
      std::size_t start = pos;
      auto c = text::decode_utf8_at(s, pos);
      if (!c) pos = start + 1;
      counted += c && *c > 0xFFFF ? 2 : 1;
    }
    return pos;
  }
  std::pair<std::size_t, std::size_t> target(std::optional<Utf16Range> r) const {
    if (r) return {bytes_of(text, r->start), bytes_of(text, r->end)};
    if (marked) return *marked;
    return {sel_start, sel_end};
  }

  std::optional<SelectedTextRange> selected_text_range(Window&, Context<Field>&) {
    return SelectedTextRange{{utf16(sel_start), utf16(sel_end)}, false};
  }
  std::optional<Utf16Range> marked_text_range(Window&, Context<Field>&) {
    if (!marked) return std::nullopt;
    return Utf16Range{utf16(marked->first), utf16(marked->second)};
  }
  std::optional<TextForRange> text_for_range(Utf16Range r, Window&, Context<Field>&) {
    auto [a, b] = target(r);
    return TextForRange{text.substr(a, b - a), {utf16(a), utf16(b)}};
  }
  void replace_text_in_range(std::optional<Utf16Range> r, std::string_view t, Window&, Context<Field>& cx) {
    auto [a, b] = target(r);
    text.replace(a, b - a, t);
    sel_start = sel_end = a + t.size();
    marked.reset();
    cx.notify();
  }
  void replace_and_mark_text_in_range(std::optional<Utf16Range> r, std::string_view t, std::optional<Utf16Range> s,
                                      Window&, Context<Field>& cx) {
    auto [a, b] = target(r);
    text.replace(a, b - a, t);
    marked = t.empty() ? std::nullopt : std::optional(std::pair{a, a + t.size()});
    sel_start = a + (s ? bytes_of(t, s->start) : t.size());
    sel_end = a + (s ? bytes_of(t, s->end) : t.size());
    cx.notify();
  }
  void unmark_text(Window&, Context<Field>&) { marked.reset(); }
  std::optional<Bounds> bounds_for_range(Utf16Range r, Bounds element, Window&, Context<Field>&) {
    return Bounds{{element.origin.x + 10.0f * static_cast<float>(r.start), element.origin.y}, {1, element.size.height}};
  }
  std::optional<std::size_t> character_index_for_point(Point p, Window&, Context<Field>&) {
    return static_cast<std::size_t>(p.x / 10);
  }

  AnyElement render(Window&, Context<Field>& cx) {
    Entity<Field> self = cx.entity();
    FocusHandle f = focus;
    return div().padding(20).child(div().id("field").w(200).h(30).track_focus(focus).child(
        canvas<int>([](Bounds, Window&, App&) { return 0; },
                    [self, f](Bounds b, int&, Window& w, App&) { w.handle_input(f, entity_input_handler(self, b)); })
            .size_full()));
  }
};

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &cx.open_window<Field>({}, [this](Window&, App& app) {
      entity = app.new_entity<Field>([&] {
        Field f;
        f.focus = app.focus_handle();
        return f;
      });
      return entity;
    });
  }
  const Field& field() { return entity.read(cx.app()); }
  bool send(QEvent& e) {
    bool handled = dispatch_qt_event(*window, e);
    cx.run_until_parked();
    return handled;
  }

  TestAppContext cx;
  Window* window = nullptr;
  Entity<Field> entity;
};

QList<QInputMethodEvent::Attribute> cursor_at(int position) {
  return {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, position, 1, QVariant())};
}

TEST_F(TextInputTest, CompositionMarksThenCommits) {
  QInputMethodEvent early(QString::fromUtf8("x"), cursor_at(1));
  EXPECT_FALSE(send(early));  // nothing has the focus
  ASSERT_TRUE(cx.simulate_click(*window, "field"));
  ASSERT_TRUE(field().focus.is_focused(*window));
  ASSERT_TRUE(window->input_handler());

  QInputMethodEvent preedit(QString::fromUtf8("にほ"), cursor_at(2));
  ASSERT_TRUE(send(preedit));
  EXPECT_EQ(field().text, "にほ");
  ASSERT_TRUE(field().marked);
  EXPECT_EQ(*field().marked, (std::pair<std::size_t, std::size_t>{0, 6}));
  EXPECT_EQ(field().sel_end, 6u);

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("日本"));
  ASSERT_TRUE(send(commit));
  EXPECT_EQ(field().text, "日本");
  EXPECT_FALSE(field().marked);
  EXPECT_EQ(field().sel_start, 6u);

  // A composition of a character outside the BMP: positions count UTF-16.
  QInputMethodEvent emoji(QString::fromUtf8("😀語"), cursor_at(2));
  ASSERT_TRUE(send(emoji));
  EXPECT_EQ(field().text, "日本😀語");
  EXPECT_EQ(field().sel_end, 10u);  // after the emoji
  QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImCursorPosition);
  ASSERT_TRUE(send(query));
  EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
  EXPECT_EQ(query.value(Qt::ImCursorPosition).toLongLong(), 4);
  EXPECT_EQ(query.value(Qt::ImCursorRectangle).toRectF(), QRectF(60, 20, 1, 30));
  // An empty update abandons the composition.
  QInputMethodEvent cancel;
  ASSERT_TRUE(send(cancel));
  EXPECT_EQ(field().text, "日本");
  EXPECT_FALSE(field().marked);
}

TEST_F(TextInputTest, TypedKeysReachTheFocusedField) {
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "a"));
  EXPECT_EQ(field().text, "");  // no focus yet
  ASSERT_TRUE(cx.simulate_click(*window, "field"));
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "a shift-b space ctrl-c enter"));
  cx.simulate_input(*window, "é😀");
  EXPECT_EQ(field().text, "aB é😀");
  // Qt key events type their text too.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
  ASSERT_TRUE(send(key));
  EXPECT_EQ(field().text, "aB é😀z");
}

TEST(QtKeyTest, TranslatesKeysAndModifiers) {
  ensure_gui_application();
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    const char* want;
    const char* typed;
  };
  for (const Case& c :
       {Case{Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, "", "ctrl-shift-home", ""},
        Case{Qt::Key_A, Qt::ShiftModifier, "A", "shift-a", "A"},
        Case{Qt::Key_Return, Qt::NoModifier, "\r", "enter", ""}, Case{Qt::Key_F5, Qt::AltModifier, "", "alt-f5", ""},
        Case{Qt::Key_Minus, Qt::ControlModifier, "\x1f", "ctrl--", ""},
        Case{Qt::Key_PageDown, Qt::MetaModifier, "", "win-pagedown", ""}}) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
    auto k = keystroke_from_qt(e);
    ASSERT_TRUE(k) << c.want;
    EXPECT_EQ(k->text(), c.want);
    EXPECT_EQ(k->key_char, c.typed) << c.want;
  }
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_FALSE(keystroke_from_qt(shift));
}

TEST(GraphemeTest, ClustersAreSteppedOverWhole) {
  const std::string family = "a👨‍👩‍👧b";  // a, a ZWJ sequence of 18 bytes, b
  EXPECT_EQ(grapheme_boundaries(family), (std::vector<std::size_t>{0, 1, 19, 20}));
  EXPECT_EQ(next_grapheme_boundary(family, 1), 19u);
  EXPECT_EQ(previous_grapheme_boundary(family, 19), 1u);
  EXPECT_EQ(previous_grapheme_boundary(family, 10), 1u);  // from inside the cluster
  const std::string flag_crlf = "🇨🇳\r\ne\xCC\x81";        // a flag, CR LF, e with a combining acute
  EXPECT_EQ(grapheme_boundaries(flag_crlf), (std::vector<std::size_t>{0, 8, 10, 13}));
  EXPECT_EQ(next_grapheme_boundary(flag_crlf, 8), 10u);
  EXPECT_EQ(previous_grapheme_boundary(flag_crlf, 0), 0u);
  EXPECT_EQ(next_grapheme_boundary(flag_crlf, 13), 13u);
  EXPECT_EQ(next_grapheme_boundary(flag_crlf, 99), 13u);
  EXPECT_EQ(grapheme_boundaries(""), (std::vector<std::size_t>{0}));
}

class ClipboardTextTest : public ::testing::Test {
 protected:
  ClipboardTextTest() {
    // Writers need a window of theirs to own the clipboard.
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.parent = platform::kHwndMessage;
    owner = session->create_window(spec);
  }
  std::shared_ptr<platform::sim::SimSession> session = platform::sim::SimSession::create({});
  platform::Hwnd owner = 0;
};

TEST_F(ClipboardTextTest, WritesAndReadsOnePlainTextEntry) {
  EXPECT_FALSE(read_clipboard_text(*session, *session));  // empty clipboard
  ASSERT_TRUE(write_clipboard_text(*session, *session, "hello 世界 😀\r\nend", owner));
  EXPECT_EQ(read_clipboard_text(*session, *session), "hello 世界 😀\r\nend");
  EXPECT_TRUE(session->is_format_available(platform::kCfUnicodeText));

  TestAppContext cx;
  EXPECT_FALSE(cx.app().read_text_from_clipboard());
  EXPECT_FALSE(cx.app().write_text_to_clipboard("x"));  // no clipboard given
  cx.app().set_clipboard(session, session, owner);
  ASSERT_TRUE(cx.app().write_text_to_clipboard("from the app"));
  EXPECT_EQ(cx.app().read_text_from_clipboard(), "from the app");
}

TEST_F(ClipboardTextTest, MalformedTextIsRepairedAndBusyClipboardFails) {
  // "A", an unpaired high surrogate, no terminating NUL, an odd last byte.
  const std::uint8_t bytes[] = {'A', 0, 0x3D, 0xD8, 'B', 0, 'C'};
  ASSERT_TRUE(session->open(owner));
  ASSERT_TRUE(session->empty());
  auto handle = session->global_alloc(platform::kGmemMoveable, sizeof bytes);
  std::memcpy(session->global_lock(handle), bytes, sizeof bytes);
  session->global_unlock(handle);
  ASSERT_EQ(session->set_data(platform::kCfUnicodeText, handle), handle);
  ASSERT_TRUE(session->close());
  EXPECT_EQ(read_clipboard_text(*session, *session),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");

  session->fail_next(platform::sim::SimOp::OpenClipboard, 5);
  auto written = write_clipboard_text(*session, *session, "lost?", owner);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("in use"), std::string::npos);
  // Nothing was lost: the old text is still there.
  EXPECT_EQ(read_clipboard_text(*session, *session),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vantrell::ui
