#include "core/clipboard_formats/clipboard_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "core/clipboard_formats/clipboard_decode.h"
#include "core/clipboard_formats/clipboard_native_read.h"
#include "core/clipboard_formats/format_names.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"
#include "platform/sim/sim_dib.h"

namespace vantrell {
namespace {

using platform::sim::ProgramCopy;
using platform::sim::ProgramFormat;
using platform::sim::SimOp;
using Bytes = std::vector<std::uint8_t>;

std::vector<std::byte> as_block(std::string_view s) {
  std::vector<std::byte> out(s.size());
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}

class ClipboardReadTest : public ::testing::Test {
 protected:
  ClipboardReadTest() { program_ = desk_.open_program("C:\\Apps\\notepad.exe"); }

  std::uint32_t named(std::string_view name) { return desk_.session().register_format(name); }

  std::uint32_t copy(std::vector<ProgramFormat> formats) {
    return desk_.session().program_copy(ProgramCopy{program_.window, std::move(formats)});
  }

  ClipboardReadState capture_state() {
    ClipboardReadState state;
    state.apply_skip_rules = true;
    return state;
  }

  // Runs `body` on another thread while this one advances the manual clock
  // until it is done, so that retries and sleeps move on.
  template <class Body>
  void with_time_running(Body body) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
      body();
      done = true;
    });
    while (!done) {
      desk_.clock().advance(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    worker.join();
  }

  testing::PasteDesktop desk_;
  testing::PasteDesktop::Program program_;
};

TEST_F(ClipboardReadTest, TextStopsAtNulAndRefusesBrokenUnits) {
  auto units = [](std::u16string s) {
    Bytes out;
    for (char16_t u : s) out.push_back(static_cast<std::uint8_t>(u & 0xFF)), out.push_back(static_cast<std::uint8_t>(u >> 8));
    return out;
  };
  EXPECT_EQ(decode_unicode_text(units(u"ab\0cd")), "ab");
  EXPECT_EQ(decode_unicode_text(units(std::u16string(u"\0ab", 3))), std::nullopt);
  EXPECT_EQ(decode_unicode_text(units(u"\xD800")), std::nullopt);
  EXPECT_EQ(decode_unicode_text(Bytes{0x41}), std::nullopt);
  Bytes odd = units(u"hi");
  odd.push_back(0x42);
  EXPECT_EQ(decode_unicode_text(odd), "hi");
}

TEST_F(ClipboardReadTest, SourceUrlNeedsAScheme) {
  EXPECT_EQ(normalize_source_url("  https://x.test/a  "), "https://x.test/a");
  EXPECT_EQ(normalize_source_url("no colon"), std::nullopt);
  EXPECT_EQ(normalize_source_url(":empty"), std::nullopt);
  EXPECT_EQ(normalize_source_url("1http://x"), std::nullopt);
  EXPECT_EQ(normalize_source_url("a+b.c-d:x"), "a+b.c-d:x");
}

TEST_F(ClipboardReadTest, OwnContentIsSkippedOnlyUnderSkipRules) {
  const platform::Hwnd own = desk_.open_own_window();
  auto& session = desk_.session();
  ASSERT_TRUE(session.open(own));
  session.empty();
  const auto handle = session.global_alloc(platform::kGmemMoveable, 6);
  std::memcpy(session.global_lock(handle), "h\0i\0\0\0", 6);
  session.global_unlock(handle);
  session.set_data(platform::kCfUnicodeText, handle);
  session.close();

  auto read = read_clipboard_formats(desk_.io(), true, std::nullopt);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->snapshot.has_value());

  read = read_clipboard_formats(desk_.io(), false, std::nullopt);
  ASSERT_TRUE(read.has_value());
  ASSERT_TRUE(read->snapshot.has_value());
  EXPECT_EQ(read->snapshot->text, "hi");
}

TEST_F(ClipboardReadTest, ExcludedContentIsReportedAndReadOnlyOnRequest) {
  copy({ProgramFormat::text("secret"), ProgramFormat::data(named(kExcludeFormatName), as_block("x")),
        ProgramFormat::data(named(kSyncOriginFormatName), as_block("{}"))});
  auto state = capture_state();
  auto snapshot = open_clipboard_snapshot(desk_.io(), state);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_TRUE(snapshot->excluded);
  EXPECT_FALSE(snapshot->sync_origin.has_value());

  auto read = read_clipboard_formats(desk_.io(), false, std::nullopt);
  ASSERT_TRUE(read.has_value() && read->snapshot);
  EXPECT_TRUE(read->snapshot->excluded);
  EXPECT_EQ(read->snapshot->text, "secret");
  EXPECT_EQ(read->snapshot->sync_origin, "{}");
}

TEST_F(ClipboardReadTest, ChangeBetweenReadsIsSequenceChanged) {
  copy({ProgramFormat::text("one")});
  auto state = capture_state();
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(read_clipboard_files(desk_.io(), state, snapshot).has_value());  // absent, but recorded
  copy({ProgramFormat::text("two")});
  auto text = read_clipboard_text(desk_.io(), state, snapshot);
  ASSERT_FALSE(text.has_value());
  EXPECT_TRUE(std::holds_alternative<ClipboardSequenceChanged>(text.error()));
}

TEST_F(ClipboardReadTest, HeldClipboardGivesOpenFailedWithTheKnownSequence) {
  const std::uint32_t seq = copy({ProgramFormat::text("one")});
  (void)seq;
  desk_.session().fail_next(SimOp::OpenClipboard, 5, 8);
  ClipboardReadState state = capture_state();
  state.has_expected_sequence = true;
  state.expected_sequence = 77;
  std::expected<std::optional<Bytes>, ClipboardReadError> read;
  with_time_running([&] { read = read_clipboard_format(desk_.io(), state, platform::kCfUnicodeText); });
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), ClipboardReadError(ClipboardOpenFailed{77}));
}

TEST_F(ClipboardReadTest, BitmapOnlyClipboardYieldsPng) {
  std::vector<std::uint8_t> pixels(4 * 3 * 2, 0x80);
  const auto bitmap = desk_.session().create_program_bitmap(3, 2, pixels);
  copy({ProgramFormat::bitmap_handle(bitmap)});
  auto state = capture_state();
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(read_clipboard_kind(desk_.io(), state, '4', snapshot).has_value());
  ASSERT_TRUE(snapshot.image_png.has_value());
  EXPECT_EQ((*snapshot.image_png)[1], 'P');
  EXPECT_TRUE(snapshot.image_format_present);
}

TEST_F(ClipboardReadTest, LateImageIsCaughtOnRetryAndNeverRenderedFallsBackToFiles) {
  platform::sim::Pixels px{2, 2, std::vector<std::uint8_t>(16, 0x40)};
  ProgramFormat dib = ProgramFormat::data(platform::kCfDib, platform::sim::dib_from_pixels(px));
  dib.delay(std::chrono::milliseconds(150));
  copy({dib});
  auto state = capture_state();
  ClipboardSnapshot snapshot;
  ClipboardReadResult r;
  with_time_running([&] { r = read_clipboard_kind(desk_.io(), state, '4', snapshot); });
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(snapshot.image_png.has_value());

  ProgramFormat never = ProgramFormat::data(platform::kCfDib, {});
  never.never_rendered = true;
  never.delayed = true;
  const std::vector<std::string> paths = {"C:\\pics\\a.png"};
  copy({never, ProgramFormat::data(platform::kCfHdrop, platform::encode_dropfiles(paths))});
  auto state2 = capture_state();
  ClipboardSnapshot snapshot2;
  with_time_running([&] { r = read_clipboard_kind(desk_.io(), state2, '4', snapshot2); });
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(snapshot2.image_png.has_value());
  EXPECT_TRUE(snapshot2.image_format_present);
  EXPECT_EQ(snapshot2.file_paths, paths);
}

TEST_F(ClipboardReadTest, ActionItemJsonMustStartWithBrace) {
  const std::string item = R"({"Id":"11111111-2222-3333-4444-555555555555"})";
  copy({ProgramFormat::data(named(kActionItemJsonFormatName), as_block(" " + item)),
        ProgramFormat::data(named(kActionItemFormatName), as_block(item))});
  auto state = capture_state();
  ClipboardSnapshot snapshot;
  ASSERT_TRUE(read_action_item_formats(desk_.io(), state, snapshot).has_value());
  EXPECT_EQ(snapshot.action_item, item);
}

// Bad input from other programs: each malformed block is skipped and the
// read goes on.
TEST_F(ClipboardReadTest, MalformedBlocksAreSkipped) {
  std::vector<std::byte> dropfiles(24, std::byte{0});
  dropfiles[0] = std::byte{0xFF};  // list offset far past the block
  ProgramFormat bad_handle = ProgramFormat::text("x");
  bad_handle.raw_handle = ~std::uint64_t{0};
  copy({bad_handle, ProgramFormat::data(platform::kCfHdrop, dropfiles),
        ProgramFormat::data(platform::kCfDib, std::vector<std::byte>(40, std::byte{0x7F}))});
  std::expected<ClipboardFormatsRead, ClipboardReadError> read;
  with_time_running([&] { read = read_clipboard_formats(desk_.io(), true, std::nullopt); });
  ASSERT_TRUE(read.has_value() && read->snapshot);
  EXPECT_FALSE(read->snapshot->text.has_value());
  EXPECT_TRUE(read->snapshot->file_paths.empty());
  EXPECT_FALSE(read->snapshot->image_png.has_value());
  EXPECT_TRUE(read->snapshot->image_format_present);
}

TEST_F(ClipboardReadTest, TextLimitCountsUtf16Units) {
  EXPECT_FALSE(exceeds_captured_text_limit(std::string(102'400, 'a')));
  EXPECT_TRUE(exceeds_captured_text_limit(std::string(102'401, 'a')));
  std::string astral;
  for (int i = 0; i < 60'000; ++i) astral += "\xF0\x9F\x98\x80";
  EXPECT_TRUE(exceeds_captured_text_limit(astral));
  std::string cjk;
  for (int i = 0; i < 50'000; ++i) cjk += "\xE4\xB8\x80";  // 150,000 bytes, 50,000 units
  EXPECT_FALSE(exceeds_captured_text_limit(cjk));
}

}  // namespace
}  // namespace vantrell
