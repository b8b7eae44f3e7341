#include <gtest/gtest.h>

#include <cstring>

#include "core/base/clock.h"
#include "platform/last_error.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

using namespace std::chrono_literals;

Hwnd message_window(SimSession& s, const char* title = "reader") {
  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.title = title;
  spec.parent = kHwndMessage;
  return s.create_window(spec);
}

std::string read_text(SimSession& s, std::uint64_t handle) {
  const std::size_t size = s.global_size(handle);
  const std::byte* p = s.global_lock(handle);
  if (p == nullptr) return {};
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t u = static_cast<char16_t>(static_cast<std::uint16_t>(p[i]) | static_cast<std::uint16_t>(p[i + 1]) << 8);
    if (u == 0) break;
    units.push_back(u);
  }
  s.global_unlock(handle);
  std::string out;
  for (char16_t u : units) out.push_back(static_cast<char>(u));  // tests use ASCII
  return out;
}

GlobalHandle text_block(SimSession& s, std::string_view text) {
  const auto bytes = SimSession::unicode_text_bytes(text);
  const GlobalHandle h = s.global_alloc(kGmemMoveable, bytes.size());
  std::memcpy(s.global_lock(h), bytes.data(), bytes.size());
  s.global_unlock(h);
  return h;
}

struct ProgramWindow {
  std::uint32_t pid;
  Hwnd hwnd;
};

ProgramWindow notepad(SimSession& s) {
  ProgramWindow p;
  p.pid = s.create_program("C:\\Windows\\notepad.exe");
  ProgramWindowSpec spec;
  spec.pid = p.pid;
  spec.class_name = "Notepad";
  spec.title = "Untitled - Notepad";
  p.hwnd = s.create_program_window(spec);
  return p;
}

TEST(SimClipboard, ANameAlwaysGivesTheSameNumber) {
  auto s = SimSession::create();
  const std::uint32_t html = s->register_format("HTML Format");
  EXPECT_GE(html, kFirstRegisteredFormat);
  EXPECT_EQ(s->register_format("HTML Format"), html);
  EXPECT_EQ(s->register_format("html format"), html);
  EXPECT_NE(s->register_format("PNG"), html);
  EXPECT_EQ(s->format_name(html), "HTML Format");
  EXPECT_EQ(s->register_format(""), 0u);
  s->fail_next(SimOp::RegisterFormat, kErrorNotEnoughMemory);
  EXPECT_EQ(s->register_format("PNG"), 0u);
  EXPECT_EQ(last_error(), kErrorNotEnoughMemory);
}

TEST(SimClipboard, OnlyOneWindowHasItOpen) {
  ManualClock clock;
  SimOptions options;
  options.clock = &clock;
  auto s = SimSession::create(options);
  const Hwnd mine = message_window(*s);
  PumpThread other(*s);
  const Hwnd theirs = other.run([&] { return message_window(*s, "other"); });

  ASSERT_TRUE(s->open(mine));
  EXPECT_EQ(s->open_window(), mine);
  EXPECT_TRUE(other.run([&] { return !s->open(theirs) && last_error() == kErrorAccessDenied; }));
  EXPECT_TRUE(other.run([&] { return !s->close() && last_error() == 1418; }));
  ASSERT_TRUE(s->close());
  EXPECT_FALSE(s->close());
  EXPECT_EQ(last_error(), 1418u);
  EXPECT_TRUE(other.run([&] { return s->open(theirs) && s->close(); }));

  // Another program keeps it open for 60 ms.
  const auto pid = s->create_program("C:\\Tools\\holder.exe");
  s->hold_clipboard(pid, 60ms);
  EXPECT_FALSE(s->open(mine));
  clock.advance(59ms);
  EXPECT_FALSE(s->open(mine));
  clock.advance(1ms);
  EXPECT_TRUE(s->open(mine));
  EXPECT_TRUE(s->close());

  // A failed close leaves it open for the caller until a close succeeds.
  ASSERT_TRUE(s->open(mine));
  s->fail_next(SimOp::CloseClipboard, kErrorAccessDenied);
  EXPECT_FALSE(s->close());
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  EXPECT_EQ(s->open_window(), mine);
  EXPECT_TRUE(other.run([&] { return !s->open(theirs); }));
  EXPECT_TRUE(s->close());
}

TEST(SimClipboard, EmptyingMakesTheOpenerOwnerAndEveryChangeMovesTheSequence) {
  auto s = SimSession::create();
  const Hwnd mine = message_window(*s);
  EXPECT_FALSE(s->empty());
  EXPECT_EQ(last_error(), 1418u);

  const std::uint32_t before = s->sequence_number();
  ASSERT_TRUE(s->open(mine));
  ASSERT_TRUE(s->empty());
  EXPECT_EQ(s->owner(), mine);
  EXPECT_EQ(s->clipboard_owner_pid(), s->own_pid());
  const GlobalHandle h = text_block(*s, "hello");
  EXPECT_EQ(s->set_data(kCfUnicodeText, h), h);
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->sequence_number(), before + 2);

  s->force_sequence_zero(true);
  EXPECT_EQ(s->sequence_number(), 0u);
  s->force_sequence_zero(false);

  EXPECT_FALSE(s->set_data(kCfUnicodeText, text_block(*s, "closed")));  // not open
  EXPECT_EQ(last_error(), 1418u);
  ASSERT_TRUE(s->open(0));
  EXPECT_EQ(read_text(*s, s->get_data(kCfUnicodeText)), "hello");
  EXPECT_TRUE(s->close());
}

TEST(SimClipboard, HandlesPassToTheClipboardOnlyWhenTheySucceed) {
  auto s = SimSession::create();
  const Hwnd mine = message_window(*s);
  const std::size_t live_before = s->live_memory_blocks();

  ASSERT_TRUE(s->open(mine));
  ASSERT_TRUE(s->empty());
  const GlobalHandle first = text_block(*s, "one");
  ASSERT_EQ(s->set_data(kCfUnicodeText, first), first);
  EXPECT_EQ(s->global_free(first), first);  // the clipboard owns it now
  EXPECT_EQ(s->memory_stats().bad_frees, 1u);

  const std::uint32_t html = s->register_format("HTML Format");
  s->fail_set_format(html, true);
  const GlobalHandle refused = text_block(*s, "<b>x</b>");
  EXPECT_EQ(s->set_data(html, refused), 0u);
  EXPECT_EQ(s->global_free(refused), 0u);  // still the caller's
  ASSERT_TRUE(s->close());

  // Emptying again releases what the clipboard held.
  ASSERT_TRUE(s->open(mine));
  ASSERT_TRUE(s->empty());
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->live_memory_blocks(), live_before);
  const MemoryStats stats = s->memory_stats();
  EXPECT_EQ(stats.freed_by_system, 1u);
  EXPECT_EQ(stats.freed, 1u);
  EXPECT_EQ(stats.allocated, 2u);
}

TEST(SimClipboard, AProgramCopiesTextWithDelayedRendering) {
  ManualClock clock;
  SimOptions options;
  options.clock = &clock;
  auto s = SimSession::create(options);
  const auto np = notepad(*s);
  const Hwnd reader = message_window(*s);

  const std::uint32_t seq = s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::text("late text").delay(150ms)}});
  EXPECT_EQ(seq, s->sequence_number());
  EXPECT_TRUE(s->is_format_available(kCfUnicodeText));
  EXPECT_EQ(s->owner(), np.hwnd);
  EXPECT_EQ(s->clipboard_owner_pid(), np.pid);

  ASSERT_TRUE(s->open(reader));
  EXPECT_EQ(s->get_data(kCfUnicodeText), 0u);  // offered, not rendered yet
  ASSERT_TRUE(s->close());
  clock.advance(150ms);
  ASSERT_TRUE(s->open(reader));
  const std::uint64_t h = s->get_data(kCfUnicodeText);
  EXPECT_EQ(read_text(*s, h), "late text");
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->sequence_number(), seq);  // rendering is no change

  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::data(kCfDib, {}).delay(std::nullopt)}});
  ASSERT_TRUE(s->open(reader));
  EXPECT_TRUE(s->is_format_available(kCfDib));
  EXPECT_EQ(s->get_data(kCfDib), 0u);
  ASSERT_TRUE(s->close());
}

TEST(SimClipboard, TheOwnerRendersADelayedFormatOnItsOwnThread) {
  auto s = SimSession::create();
  PumpThread owner_thread(*s);
  static SimSession* session = nullptr;
  session = s.get();
  const Hwnd owner = owner_thread.run([&] {
    WindowClass cls;
    cls.name = "RenderOwner";
    cls.proc = [](Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) -> std::int64_t {
      if (msg == kWmRenderFormat) {
        session->set_data(static_cast<std::uint32_t>(w), text_block(*session, "rendered"));
        return 0;
      }
      return session->def_window_proc(h, msg, w, l);
    };
    s->register_class(cls);
    CreateWindowSpec spec;
    spec.class_name = "RenderOwner";
    spec.parent = kHwndMessage;
    const Hwnd h = s->create_window(spec);
    s->open(h);
    s->empty();
    s->set_data(kCfUnicodeText, 0);
    s->close();
    return h;
  });
  EXPECT_EQ(s->owner(), owner);
  const Hwnd reader = message_window(*s);
  const std::uint32_t seq = s->sequence_number();
  ASSERT_TRUE(s->open(reader));
  EXPECT_EQ(read_text(*s, s->get_data(kCfUnicodeText)), "rendered");
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->sequence_number(), seq);
}

TEST(SimClipboard, ListenersHearOfEachChangeInOrderAfterItCloses) {
  auto s = SimSession::create();
  PumpThread listener_thread(*s);
  static SimSession* session = nullptr;
  static std::vector<std::uint32_t>* heard = nullptr;
  std::vector<std::uint32_t> log;
  session = s.get();
  heard = &log;
  const Hwnd listener = listener_thread.run([&] {
    WindowClass cls;
    cls.name = "Listener";
    cls.proc = [](Hwnd h, std::uint32_t msg, std::uint64_t w, std::int64_t l) -> std::int64_t {
      if (msg == kWmClipboardUpdate) heard->push_back(msg);
      return session->def_window_proc(h, msg, w, l);
    };
    s->register_class(cls);
    CreateWindowSpec spec;
    spec.class_name = "Listener";
    spec.parent = kHwndMessage;
    const Hwnd h = s->create_window(spec);
    s->add_listener(h);
    return h;
  });
  EXPECT_EQ(s->clipboard_listeners(), std::vector<Hwnd>{listener});

  const auto np = notepad(*s);
  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::text("a")}});
  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::text("b")}});
  listener_thread.run([] {});
  EXPECT_EQ(log.size(), 2u);

  const Hwnd mine = message_window(*s);
  ASSERT_TRUE(s->open(mine));
  ASSERT_TRUE(s->empty());
  s->set_data(kCfUnicodeText, text_block(*s, "c"));
  listener_thread.run([] {});
  EXPECT_EQ(log.size(), 2u);  // nothing while it is still open
  ASSERT_TRUE(s->close());
  listener_thread.run([] {});
  EXPECT_EQ(log.size(), 3u);

  s->fail_next(SimOp::AddClipboardListener, kErrorAccessDenied);
  EXPECT_FALSE(s->add_listener(mine));
  EXPECT_TRUE(s->remove_listener(listener));
}

TEST(SimClipboard, BitmapsAreOfferedAsDeviceIndependentBlocks) {
  auto s = SimSession::create();
  const auto np = notepad(*s);
  const Hwnd reader = message_window(*s);
  // 2 × 3 pixels, top row first; pixel (x, y) has blue x, green y.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) pixels.insert(pixels.end(), {std::uint8_t(x), std::uint8_t(y), 9, 0});
  }
  const std::uint64_t bitmap = s->create_program_bitmap(2, 3, pixels);
  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::bitmap_handle(bitmap)}});
  EXPECT_TRUE(s->is_format_available(kCfDibV5));
  EXPECT_TRUE(s->is_format_available(kCfDib));

  ASSERT_TRUE(s->open(reader));
  const std::uint64_t v5 = s->get_data(kCfDibV5);
  ASSERT_NE(v5, 0u);
  const std::size_t size = s->global_size(v5);
  const std::byte* b = s->global_lock(v5);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
  };
  EXPECT_EQ(size, 2u * 3u * 4u + 136u);
  EXPECT_EQ(u32(0), 124u);
  EXPECT_EQ(u32(4), 2u);
  EXPECT_EQ(u32(8), 3u);  // bottom-up
  EXPECT_EQ(u32(16), 3u);  // bit fields
  EXPECT_EQ(u32(20), 24u);
  EXPECT_EQ(u32(40), 0x00FF0000u);
  EXPECT_EQ(u32(44), 0x0000FF00u);
  EXPECT_EQ(u32(48), 0x000000FFu);
  EXPECT_EQ(u32(52), 0u);
  EXPECT_EQ(u32(56), 0x73524742u);
  EXPECT_EQ(u32(112), 0u);
  EXPECT_EQ(u32(116), 0u);
  EXPECT_EQ(u32(124), 0x00FF0000u);
  EXPECT_EQ(u32(128), 0x0000FF00u);
  EXPECT_EQ(u32(132), 0x000000FFu);
  EXPECT_EQ(static_cast<int>(b[136 + 1]), 2);  // first stored row is the bottom one (y = 2)
  s->global_unlock(v5);

  const std::uint64_t same_bitmap = s->get_data(kCfBitmap);
  EXPECT_EQ(same_bitmap, bitmap);
  ASSERT_TRUE(s->close());

  s->synthesise_bitmaps(false);
  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::bitmap_handle(s->create_program_bitmap(1, 1, {1, 2, 3, 0}))}});
  EXPECT_FALSE(s->is_format_available(kCfDibV5));
}

TEST(SimClipboard, ABitmapIsMadeFromADeviceIndependentBlock) {
  auto s = SimSession::create();
  const auto np = notepad(*s);
  const Hwnd reader = message_window(*s);
  // A 24-bit bottom-up 3 × 2 block, rows padded to 12 bytes.
  std::vector<std::byte> dib(40 + 24);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) dib[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
  };
  put(0, 40, 4);
  put(4, 3, 4);
  put(8, 2, 4);
  put(12, 1, 2);
  put(14, 24, 2);
  dib[40] = std::byte{7};       // bottom row, first pixel, blue
  dib[40 + 12] = std::byte{5};  // top row, first pixel, blue
  s->program_copy(ProgramCopy{np.hwnd, {ProgramFormat::data(kCfDib, dib)}});
  ASSERT_TRUE(s->open(reader));
  const std::uint64_t bitmap = s->get_data(kCfBitmap);
  ASSERT_NE(bitmap, 0u);
  const auto info = s->bitmap_info(bitmap);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 3);
  EXPECT_EQ(info->height, 2);
  const GdiHandle screen = s->get_dc(0);
  const GdiHandle mem = s->create_compatible_dc(screen);
  std::vector<std::uint8_t> bits(3 * 2 * 4);
  BitmapInfoHeader header;
  header.width = 3;
  header.height = -2;
  EXPECT_EQ(s->get_dib_bits(mem, bitmap, 0, 2, bits.data(), header, kDibRgbColors), 2);
  EXPECT_EQ(bits[0], 5);       // top-down: the top row first
  EXPECT_EQ(bits[3 * 4], 7);
  s->delete_dc(mem);
  s->release_dc(0, screen);
  ASSERT_TRUE(s->close());
}

TEST(SimClipboard, AnInvalidHandleReadsAsItWasPlaced) {
  auto s = SimSession::create();
  const auto np = notepad(*s);
  ProgramFormat invalid = ProgramFormat::data(kCfUnicodeText, {});
  invalid.raw_handle = ~std::uint64_t{0};
  s->program_copy(ProgramCopy{np.hwnd, {invalid}});
  const Hwnd reader = message_window(*s);
  ASSERT_TRUE(s->open(reader));
  EXPECT_EQ(s->get_data(kCfUnicodeText), ~std::uint64_t{0});
  EXPECT_EQ(s->global_size(~std::uint64_t{0}), 0u);
  ASSERT_TRUE(s->close());
}

}  // namespace
}  // namespace vantrell::platform::sim
