#include "core/clipboard_out/clipboard_payload.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell {
namespace {

using platform::sim::SimOp;
using platform::sim::SimSession;

std::vector<std::byte> bytes(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

platform::Hwnd owner_window(SimSession& s) {
  platform::CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.title = "Vantrell Clipboard Owner";
  spec.parent = platform::kHwndMessage;
  return s.create_window(spec);
}

TEST(ClipboardPayloadBytes, TextAndFileDropForms) {
  EXPECT_EQ(utf16z_bytes(""), bytes(std::string_view("\0\0", 2)));
  EXPECT_EQ(utf16z_bytes("a\xF0\x9F\x98\x80"), bytes(std::string_view("a\0\x3D\xD8\x00\xDE\0\0", 8)));
  EXPECT_EQ(utf8z_bytes("h"), bytes(std::string_view("h\0", 2)));
  ClipboardPayload payload;
  add_file_drop_format(payload, {"C:\\a", "C:\\b"});
  ASSERT_EQ(payload.size(), 1u);
  EXPECT_EQ(payload[0].format, (std::variant<std::uint32_t, std::string>(platform::kCfHdrop)));
  EXPECT_EQ(payload[0].data.size(), 20u + 10u + 10u + 2u);
  EXPECT_EQ(im_rich_file_reference("C:\\a&b\"<>.png"),
            "<QQRichEditFormat><Info version=\"1001\"></Info><EditElement type=\"1\" "
            "filepath=\"C:\\a&amp;b&quot;&lt;&gt;.png\"></EditElement></QQRichEditFormat>");
}

TEST(ClipboardPayloadPlacement, PlacedFormatsReadBackIdentically) {
  auto s = SimSession::create();
  ClipboardPayload payload;
  payload.push_back({platform::kCfUnicodeText, utf16z_bytes("hello")});
  add_named_text_format(payload, kHtmlFormatName, "<b>x</b>");
  add_file_drop_format(payload, {"C:\\x.txt"});
  const ClipboardPayload expected = payload;

  auto prepared = prepare_clipboard_payload(*s, s, std::move(payload));
  ASSERT_TRUE(prepared.has_value());
  ASSERT_EQ(prepared->formats().size(), 3u);
  ASSERT_TRUE(s->open(owner_window(*s)));
  ASSERT_TRUE(s->empty());
  ASSERT_TRUE(set_prepared_clipboard_formats(*s, std::move(*prepared)).has_value());
  ASSERT_TRUE(s->close());

  const auto contents = s->clipboard_contents();
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[0].format, platform::kCfUnicodeText);
  EXPECT_EQ(contents[0].bytes, expected[0].data);
  EXPECT_EQ(contents[1].name, "HTML Format");
  EXPECT_EQ(contents[1].bytes, expected[1].data);
  EXPECT_EQ(contents[2].format, platform::kCfHdrop);
  EXPECT_EQ(contents[2].bytes, expected[2].data);

  ASSERT_TRUE(s->open(0));
  ASSERT_TRUE(s->empty());
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->live_memory_blocks(), 0u);
  EXPECT_EQ(s->memory_stats().bad_frees, 0u);
}

TEST(ClipboardPayloadPlacement, FailuresFreeEveryBlockTheClipboardDidNotTake) {
  auto s = SimSession::create();
  const auto three = [] {
    ClipboardPayload p;
    p.push_back({platform::kCfUnicodeText, utf16z_bytes("a")});
    p.push_back({std::string("PNG"), bytes("png")});
    p.push_back({platform::kCfDib, bytes("dib")});
    return p;
  };

  s->fail_next(SimOp::GlobalAlloc, platform::kErrorNotEnoughMemory);
  auto no_memory = prepare_clipboard_payload(*s, s, three());
  ASSERT_FALSE(no_memory.has_value());
  EXPECT_EQ(no_memory.error().message, platform::win32_error_text(platform::kErrorNotEnoughMemory));

  s->fail_next(SimOp::GlobalLock, platform::kErrorNotEnoughMemory);
  EXPECT_EQ(prepare_clipboard_payload(*s, s, three()).error().message, "GlobalLock failed");

  ClipboardPayload bad_name;
  bad_name.push_back({std::string("A\0B", 3), bytes("x")});
  EXPECT_EQ(prepare_clipboard_payload(*s, s, std::move(bad_name)).error().message,
            std::string("RegisterClipboardFormatW failed for A\0B", 39));
  EXPECT_EQ(prepare_clipboard_payload(*s, s, {}).error().message, "No clipboard data to copy.");

  // A prepared payload that is never placed frees its blocks.
  { auto unused = prepare_clipboard_payload(*s, s, three()); }
  EXPECT_EQ(s->live_memory_blocks(), 0u);

  // The clipboard refuses the second format: it and the rest are freed.
  const std::uint32_t png = s->register_format("PNG");
  s->fail_set_format(png, true);
  auto prepared = prepare_clipboard_payload(*s, s, three());
  ASSERT_TRUE(prepared.has_value());
  ASSERT_TRUE(s->open(owner_window(*s)));
  ASSERT_TRUE(s->empty());
  const auto placed = set_prepared_clipboard_formats(*s, std::move(*prepared));
  ASSERT_FALSE(placed.has_value());
  EXPECT_EQ(placed.error().message, "Clipboard format " + std::to_string(png) +
                                        " failed: " + platform::win32_error_text(platform::kErrorAccessDenied));
  ASSERT_TRUE(s->close());
  EXPECT_EQ(s->clipboard_contents().size(), 1u);
  EXPECT_EQ(s->live_memory_blocks(), 1u);  // the text the clipboard holds
  EXPECT_EQ(s->memory_stats().bad_frees, 0u);
}

}  // namespace
}  // namespace vantrell
