#include "platform/x11/x11_bridge.h"

#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "core/base/text.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"
#include "platform/hotkeys.h"
#include "platform/input.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/hooks.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/x11/x11_formats.h"
#include "platform/x11/x11_test_support.h"

namespace vantrell::platform::x11 {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedOwner;
using testing::TestDisplay;
using testing::eventually;
using testing::run_client;
using testing::TestWindow;

std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> out(s.size());
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}

std::string string_of(const std::vector<std::byte>& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

class BridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new TestDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "Xvfb is not installed: the real-desktop tests are skipped";
    if (!testing::program_exists("xclip")) GTEST_SKIP() << "xclip is not installed";
    std::filesystem::create_directories(folder_.path() + "/C/docs");
    desktop_ = sim::make_test_desktop(folder_.path());
    session_ = desktop_.session;
    BridgeOptions options;
    options.display = display_->name();
    // The production time limits: a loaded machine must not turn a slow
    // owner into a skipped copy.
    options.activation_timeout = 200ms;
    auto started = Bridge::start(desktop_, options);
    ASSERT_TRUE(started) << started.error().message;
    bridge_ = std::move(*started);
    ASSERT_TRUE(bridge_->settle());
  }

  // A text copy in an X program that the bridge has captured.
  void copy_text_in(const std::string& text) {
    ASSERT_TRUE(run_client(*display_, {"xclip", "-selection", "clipboard", "-i"}, text, false));
    ASSERT_TRUE(eventually([&] { return clipboard_text() == text; })) << clipboard_text();
  }

  std::optional<sim::ClipboardItem> clipboard_item(std::uint32_t format) {
    for (auto& item : session_->clipboard_contents()) {
      if (item.format == format) return item;
    }
    return std::nullopt;
  }

  std::string clipboard_text() {
    auto item = clipboard_item(kCfUnicodeText);
    if (!item) return {};
    std::u16string units;
    for (std::size_t i = 0; i + 1 < item->bytes.size(); i += 2) {
      const auto u = static_cast<char16_t>(std::to_integer<unsigned>(item->bytes[i]) |
                                           (std::to_integer<unsigned>(item->bytes[i + 1]) << 8));
      if (u == 0) break;
      units.push_back(u);
    }
    return text::utf16_to_utf8(units);
  }

  // The program places formats on the clipboard, as its paste and copy do.
  void program_copies(const std::vector<std::pair<std::uint32_t, std::vector<std::byte>>>& formats) {
    Clipboard& clipboard = *desktop_.desktop.clipboard;
    CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.parent = kHwndMessage;
    const Hwnd own = session_->create_window(spec);
    const auto before = bridge_->stats().ownerships;
    ASSERT_TRUE(clipboard.open(own));
    ASSERT_TRUE(clipboard.empty());
    for (const auto& [format, bytes] : formats) {
      const GlobalHandle h = session_->global_alloc(kGmemMoveable, bytes.size());
      std::memcpy(session_->global_lock(h), bytes.data(), bytes.size());
      session_->global_unlock(h);
      ASSERT_NE(clipboard.set_data(format, h), 0u);
    }
    ASSERT_TRUE(clipboard.close());
    ASSERT_TRUE(eventually([&] { return bridge_->stats().ownerships > before; }));
  }

  static TestDisplay* display_;
  sim::TempFolder folder_;
  sim::SimDesktop desktop_;
  std::shared_ptr<sim::SimSession> session_;
  std::unique_ptr<Bridge> bridge_;
};

TestDisplay* BridgeTest::display_ = nullptr;

TEST_F(BridgeTest, CopiesInXProgramsBecomeClipboardFormatsOfTheirProgram) {
  const auto captures = bridge_->stats().captures;
  copy_text_in("h\xC3\xA9llo w\xC3\xB6rld");
  const std::uint32_t owner = session_->clipboard_owner_pid();
  EXPECT_NE(owner, session_->own_pid());
  EXPECT_TRUE(session_->program_image(owner).has_value());

  // HTML gets the clipboard block with correct offsets.
  ASSERT_TRUE(run_client(*display_, {"xclip", "-selection", "clipboard", "-t", "text/html", "-i"}, "<b>bold</b>",
                         false));
  const std::uint32_t html = session_->register_format("HTML Format");
  ASSERT_TRUE(eventually([&] { return clipboard_item(html).has_value(); }));
  const std::string block = string_of(clipboard_item(html)->bytes);
  EXPECT_EQ(fragment_from_cf_html(block.substr(0, block.find('\0'))), "<b>bold</b>");

  // A PNG is kept as is and as a bitmap block.
  sim::Pixels pixels{3, 2, std::vector<std::uint8_t>(24, 0x80)};
  const auto png = encode_png(pixels);
  ASSERT_TRUE(png);
  ASSERT_TRUE(run_client(*display_, {"xclip", "-selection", "clipboard", "-t", "image/png", "-i"}, string_of(*png),
                         false));
  const std::uint32_t png_format = session_->register_format("PNG");
  ASSERT_TRUE(eventually([&] { return clipboard_item(png_format).has_value(); }));
  EXPECT_EQ(clipboard_item(png_format)->bytes, *png);
  auto dib = clipboard_item(kCfDib);
  ASSERT_TRUE(dib);
  auto back = sim::pixels_from_dib(dib->bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);

  // Local files become a file list with Windows paths.
  std::ofstream(folder_.path() + "/C/docs/a b.txt") << "x";
  const std::string uri = "file://" + folder_.path() + "/C/docs/a%20b.txt\r\n";
  ASSERT_TRUE(run_client(*display_, {"xclip", "-selection", "clipboard", "-t", "text/uri-list", "-i"}, uri, false));
  ASSERT_TRUE(eventually([&] { return clipboard_item(kCfHdrop).has_value(); }));
  auto files = decode_dropfiles(clipboard_item(kCfHdrop)->bytes);
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, std::vector<std::string>{"C:\\docs\\a b.txt"});
  EXPECT_EQ(bridge_->stats().captures, captures + 4);
}

TEST_F(BridgeTest, TheOwnersProcessIsTheSourceProgram) {
  // A real process whose executable lies on drive C: of the test desktop.
  const std::string exe = folder_.path() + "/C/docs/editor";
  std::filesystem::copy_file("/bin/sleep", exe);
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  testing::Spawned editor = testing::spawn({exe, "30"}, testing::environment_with_display(""), false, false);
  ASSERT_GT(editor.pid, 0);
  {
    ScriptedOwner owner(*display_, ScriptedOwner::Mode::Good, "from the editor", static_cast<std::uint32_t>(editor.pid));
    ASSERT_TRUE(eventually([&] { return clipboard_text() == "from the editor"; }));
    EXPECT_EQ(session_->program_image(session_->clipboard_owner_pid()), "C:\\docs\\editor");
  }
  ::kill(editor.pid, SIGKILL);
  ::waitpid(editor.pid, nullptr, 0);
}

TEST_F(BridgeTest, BrokenOwnersAreSkippedAndTheNextCopyIsCaptured) {
  const struct {
    ScriptedOwner::Mode mode;
    const char* name;
  } cases[] = {
      {ScriptedOwner::Mode::NeverAnswer, "never answers"},
      {ScriptedOwner::Mode::WrongType, "wrong type"},
      {ScriptedOwner::Mode::LyingIncr, "lying INCR size"},
      {ScriptedOwner::Mode::DiesMidIncr, "dies mid-transfer"},
      {ScriptedOwner::Mode::Refuses, "refuses"},
  };
  copy_text_in("before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sequence = session_->sequence_number();
    const auto skipped = bridge_->stats().skipped_captures;
    {
      ScriptedOwner owner(*display_, c.mode, "half");
      ASSERT_TRUE(eventually([&] { return bridge_->stats().skipped_captures > skipped; }));
    }
    EXPECT_EQ(session_->sequence_number(), sequence) << "nothing of the broken copy is stored";
    EXPECT_FALSE(bridge_->stats().skip_reasons.empty());
    copy_text_in(std::string("after ") + c.name);
  }
}

TEST_F(BridgeTest, TheProgramsCopyMadeAfterAnXCopyWins) {
  // Whether the X program's text is being read already or not yet: the
  // program's copy is the newer one.
  const auto captures = bridge_->stats().captures;
  for (const auto wait : {0ms, 100ms}) {
    ScriptedOwner slow(*display_, ScriptedOwner::Mode::Slow, "older");
    std::this_thread::sleep_for(wait);
    const std::string newer = "newer after " + std::to_string(wait.count()) + " ms";
    program_copies({{kCfUnicodeText, sim::SimSession::unicode_text_bytes(newer)}});
    ASSERT_TRUE(bridge_->settle());
    std::this_thread::sleep_for(400ms);  // the slow owner has answered by now
    ASSERT_TRUE(bridge_->settle());
    EXPECT_EQ(clipboard_text(), newer);
    EXPECT_EQ(session_->clipboard_owner_pid(), session_->own_pid());
    EXPECT_EQ(run_client(*display_, {"xclip", "-o", "-selection", "clipboard"}), newer);
  }
  EXPECT_EQ(bridge_->stats().captures, captures);
}

TEST_F(BridgeTest, WrongTypeIsReportedAsSuch) {
  const auto skipped = bridge_->stats().skipped_captures;
  ScriptedOwner owner(*display_, ScriptedOwner::Mode::WrongType, "x");
  ASSERT_TRUE(eventually([&] { return bridge_->stats().skipped_captures > skipped; }));
  EXPECT_NE(bridge_->stats().skip_reasons.back().find("type"), std::string::npos) << bridge_->stats().skip_reasons.back();
}

TEST_F(BridgeTest, TheProgramsCopyIsServedByteExactInEveryTarget) {
  const std::string html_block = cf_html_from_fragment("<i>it</i>") + std::string(1, '\0');
  sim::Pixels pixels{2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}};
  const auto png = *encode_png(pixels);
  std::ofstream(folder_.path() + "/C/docs/report.txt") << "r";
  const auto captures = bridge_->stats().captures;
  program_copies({{kCfUnicodeText, sim::SimSession::unicode_text_bytes("caf\xC3\xA9 \xE2\x82\xAC")},
                  {session_->register_format("HTML Format"), bytes_of(html_block)},
                  {session_->register_format("PNG"), png},
                  {kCfHdrop, encode_dropfiles(std::vector<std::string>{"C:\\docs\\report.txt"})}});
  auto read = [&](const char* target) {
    return run_client(*display_, {"xclip", "-o", "-selection", "clipboard", "-t", target});
  };
  EXPECT_EQ(read("UTF8_STRING"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(read("text/plain;charset=utf-8"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(read("text/html"), "<i>it</i>");
  EXPECT_EQ(read("image/png"), string_of(png));
  EXPECT_EQ(read("text/uri-list"), "file://" + folder_.path() + "/C/docs/report.txt\r\n");
  auto targets = read("TARGETS");
  ASSERT_TRUE(targets);
  for (const char* t : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/html", "image/png", "text/uri-list"}) {
    EXPECT_NE(targets->find(t), std::string::npos) << t;
  }
  // Its own content does not come back as a copy of another program.
  EXPECT_EQ(session_->clipboard_owner_pid(), session_->own_pid());
  EXPECT_EQ(bridge_->stats().captures, captures);
}

// A desktop's clipboard manager: asked to save the clipboard, it reads the
// text from the owner, then owns CLIPBOARD itself and serves it.
class FakeClipboardManager {
 public:
  explicit FakeClipboardManager(const TestDisplay& display) : reader_(display) {
    c_ = xcb_connect(display.name().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c_, window_, atom("CLIPBOARD_MANAGER"), XCB_CURRENT_TIME);
    xcb_flush(c_);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeClipboardManager() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(c_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
  }
  void answer(const xcb_selection_request_event_t& e, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = e.time;
    n.requestor = e.requestor;
    n.selection = e.selection;
    n.target = e.target;
    n.property = property;
    xcb_send_event(c_, 0, e.requestor, 0, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }
  void serve() {
    const xcb_atom_t save = atom("SAVE_TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    std::string saved;
    while (!stop_) {
      xcb_generic_event_t* ev = xcb_poll_for_event(c_);
      if (ev == nullptr) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      if ((ev->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
        const auto e = *reinterpret_cast<xcb_selection_request_event_t*>(ev);
        if (e.target == save) {
          saved = reader_.read("UTF8_STRING").value_or("");
          answer(e, e.property);
          xcb_set_selection_owner(c_, window_, atom("CLIPBOARD"), XCB_CURRENT_TIME);
          xcb_flush(c_);
        } else if (e.target == utf8) {
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, utf8, 8,
                              static_cast<std::uint32_t>(saved.size()), saved.data());
          answer(e, e.property);
        } else {
          answer(e, XCB_ATOM_NONE);
        }
      }
      std::free(ev);
    }
  }

  testing::SelectionReader reader_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(BridgeTest, TheClipboardManagerKeepsTheProgramsContentWhenItEnds) {
  FakeClipboardManager manager(*display_);
  program_copies({{kCfUnicodeText, sim::SimSession::unicode_text_bytes("kept after the end")}});
  bridge_.reset();
  EXPECT_EQ(run_client(*display_, {"xclip", "-o", "-selection", "clipboard"}), "kept after the end");
}

TEST_F(BridgeTest, LargeDataIsServedThroughIncr) {
  std::string big(10 * 1024 * 1024, '\0');
  std::mt19937 random(7);
  for (char& ch : big) ch = static_cast<char>(random());
  program_copies({{session_->register_format("PNG"), bytes_of(big)}});
  auto read = run_client(*display_, {"xclip", "-o", "-selection", "clipboard", "-t", "image/png"});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), big.size());
  EXPECT_TRUE(*read == big);
}

TEST_F(BridgeTest, LargeCopiesComeInThroughIncr) {
  // xclip offers big data in INCR chunks.
  std::string big(3 * 1024 * 1024, 'a');
  for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = 'b';
  ASSERT_TRUE(run_client(*display_, {"xclip", "-selection", "clipboard", "-i"}, big, false));
  ASSERT_TRUE(eventually([&] { return clipboard_text().size() == big.size(); }));
  EXPECT_TRUE(clipboard_text() == big);
}

TEST_F(BridgeTest, TheActiveWindowIsMirroredAndFollowsItsTitleAndClosing) {
  auto window = std::make_unique<TestWindow>(*display_);
  window->activate();
  Hwnd mirrored = 0;
  ASSERT_TRUE(eventually([&] {
    mirrored = session_->foreground_window();
    return mirrored != 0 && session_->class_name(mirrored) == "Editor";
  }));
  EXPECT_EQ(session_->window_text(mirrored), "Draft.md");
  EXPECT_NE(session_->window_thread_process(mirrored).process_id, session_->own_pid());
  xcb_change_property(window->c, XCB_PROP_MODE_REPLACE, window->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9,
                      "Draft2.md");
  xcb_flush(window->c);
  EXPECT_TRUE(eventually([&] { return session_->window_text(mirrored) == "Draft2.md"; }));
  const std::uint32_t pid = session_->window_thread_process(mirrored).process_id;
  window.reset();
  EXPECT_TRUE(eventually([&] { return !session_->is_window(mirrored); }));
  EXPECT_TRUE(eventually([&] { return !session_->program_image(pid).has_value(); }))
      << "its program ended with its last window";
}

TEST_F(BridgeTest, TheProgramsOwnWindowsAreNotMirrored) {
  const Hwnd before = session_->foreground_window();
  TestWindow own(*display_, static_cast<std::uint32_t>(::getpid()));
  own.activate();
  ASSERT_TRUE(bridge_->settle());
  EXPECT_EQ(session_->foreground_window(), before);
  for (Hwnd h : session_->enum_windows()) EXPECT_NE(session_->class_name(h), "Editor");
}

TEST_F(BridgeTest, PasteKeysReachTheRealWindowInOrder) {
  TestWindow window(*display_);
  window.activate();
  ASSERT_TRUE(eventually([&] { return session_->class_name(session_->foreground_window()) == "Editor"; }));
  const InputRecord records[] = {
      InputRecord::key(kVkControl, 0, 0), InputRecord::key('V', 0, 0), InputRecord::key('V', kKeyEventKeyUp, 0),
      InputRecord::key(kVkControl, kKeyEventKeyUp, 0), InputRecord::key(kVkShift, 0, 0),
      InputRecord::key(kVkInsert, 0, 0), InputRecord::key(kVkInsert, kKeyEventKeyUp, 0),
      InputRecord::key(kVkShift, kKeyEventKeyUp, 0)};
  ASSERT_EQ(desktop_.desktop.input->send_input(records), 8u);
  const std::vector<std::pair<std::uint32_t, bool>> expected = {
      {0xffe3, true}, {'v', true}, {'v', false}, {0xffe3, false},
      {0xffe1, true}, {0xff63, true}, {0xff63, false}, {0xffe1, false}};
  EXPECT_EQ(window.keys(8), expected);
}

TEST_F(BridgeTest, CharactersWithoutAKeyAreTypedOnASpareKey) {
  TestWindow window(*display_);
  window.activate();
  ASSERT_TRUE(eventually([&] { return session_->class_name(session_->foreground_window()) == "Editor"; }));
  auto unit = [](char16_t u, bool up) {
    InputRecord r = InputRecord::key(0, kKeyEventUnicode | (up ? kKeyEventKeyUp : 0), 0);
    r.ki.scan = u;
    return r;
  };
  const InputRecord records[] = {unit(u'a', false), unit(u'a', true), unit(0x4E2D, false), unit(0x4E2D, true)};
  ASSERT_EQ(desktop_.desktop.input->send_input(records), 4u);
  const std::vector<std::pair<std::uint32_t, bool>> expected = {
      {'a', true}, {'a', false}, {0x01004E2D, true}, {0x01004E2D, false}};
  EXPECT_EQ(window.keys(4), expected);
}

TEST_F(BridgeTest, AGrabbedHotkeyPostsItsMessage) {
  if (!testing::program_exists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  Hotkeys& hotkeys = *desktop_.desktop.hotkeys;
  ASSERT_TRUE(hotkeys.register_hotkey(0, 7, kModControl | kModAlt, 'K'));
  ASSERT_TRUE(run_client(*display_, {"xdotool", "key", "ctrl+alt+k"}));
  Msg msg{};
  ASSERT_TRUE(eventually([&] { return session_->peek_message(msg, 0, kWmHotkey, kWmHotkey, kPmRemove); }));
  EXPECT_EQ(msg.wparam, 7u);
  EXPECT_TRUE(hotkeys.unregister_hotkey(0, 7));
  ASSERT_TRUE(bridge_->settle());
  // Unregistered, the key is free for other clients again.
  TestWindow other(*display_);
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other.c);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'k');
  ASSERT_NE(codes, nullptr);
  auto* error = xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, 0x000C, codes[0],
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  EXPECT_EQ(error, nullptr);
  std::free(error);
  std::free(codes);
  xcb_key_symbols_free(symbols);
}

TEST_F(BridgeTest, AHotkeyHeldByAnotherClientIsAlreadyRegistered) {
  TestWindow other(*display_);
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other.c);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'j');
  ASSERT_NE(codes, nullptr);
  auto* error = xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, 0x000C, codes[0],
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(error, nullptr);
  std::free(codes);
  xcb_key_symbols_free(symbols);
  Hotkeys& hotkeys = *desktop_.desktop.hotkeys;
  EXPECT_FALSE(hotkeys.register_hotkey(0, 8, kModControl | kModAlt, 'J'));
  EXPECT_EQ(last_error(), kErrorHotkeyAlreadyRegistered);
  EXPECT_TRUE(session_->hotkeys().empty()) << "the refused hotkey is not left in the table";
}

// What the program's low-level hooks saw.
struct SeenInput {
  std::mutex mutex;
  std::vector<std::pair<std::uint32_t, bool>> keys;  // vk, down
  std::vector<std::pair<std::uint32_t, std::uint32_t>> mice;  // message, mouse data
};
SeenInput* g_seen = nullptr;
sim::SimSession* g_session = nullptr;
HookHandle g_keyboard_hook = 0;
HookHandle g_mouse_hook = 0;

TEST_F(BridgeTest, RawKeysAndWheelReachTheHooks) {
  if (!testing::program_exists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  sim::PumpThread hook_thread(*session_);
  SeenInput seen;
  g_seen = &seen;
  g_session = session_.get();
  hook_thread.run([&] {
    g_keyboard_hook =
        session_->set_windows_hook(kWhKeyboardLl, [](std::int32_t code, std::uint64_t w, std::int64_t l) -> std::int64_t {
          const KeyboardHookData* k = keyboard_hook_data(l);
          {
            std::lock_guard g(g_seen->mutex);
            g_seen->keys.emplace_back(k->vk, (k->flags & kLlkhfUp) == 0);
          }
          return g_session->call_next_hook(g_keyboard_hook, code, w, l);
        });
    g_mouse_hook =
        session_->set_windows_hook(kWhMouseLl, [](std::int32_t code, std::uint64_t w, std::int64_t l) -> std::int64_t {
          if (w != kWmMouseMove) {
            std::lock_guard g(g_seen->mutex);
            g_seen->mice.emplace_back(static_cast<std::uint32_t>(w), mouse_hook_data(l)->mouse_data);
          }
          return g_session->call_next_hook(g_mouse_hook, code, w, l);
        });
  });
  ASSERT_TRUE(run_client(*display_, {"xdotool", "key", "x", "click", "4"}));
  ASSERT_TRUE(eventually([&] {
    std::lock_guard g(seen.mutex);
    return seen.keys.size() >= 2 && !seen.mice.empty();
  }));
  std::lock_guard g(seen.mutex);
  EXPECT_EQ(seen.keys[0], (std::pair<std::uint32_t, bool>{'X', true}));
  EXPECT_EQ(seen.keys[1], (std::pair<std::uint32_t, bool>{'X', false}));
  EXPECT_EQ(seen.mice[0], (std::pair<std::uint32_t, std::uint32_t>{kWmMouseWheel, 120u << 16}));
}

}  // namespace
}  // namespace vantrell::platform::x11
