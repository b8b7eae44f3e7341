#include "core/paste/clipboard_write.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/paste/paste_target.h"

namespace vantrell {
namespace {

using testing::PasteDesktop;

ClipboardPayload three_formats() {
  ClipboardPayload entries;
  entries.push_back({platform::kCfUnicodeText, utf16z_bytes("one")});
  entries.push_back({std::string("Vantrell Second"), utf8z_bytes("two")});
  entries.push_back({std::string("Vantrell Third"), utf8z_bytes("three")});
  return entries;
}

ClipboardWriteJob job_of(PasteDesktop& d, ClipboardPayload entries) {
  ClipboardWriteJob job;
  if (!entries.empty()) {
    job.payload =
        std::move(*prepare_clipboard_payload(*d.desktop().clipboard, d.desktop().global_memory, std::move(entries)));
  }
  job.written_sequence = std::make_shared<ClipboardSequenceCell>();
  return job;
}

std::vector<std::uint32_t> formats_on(PasteDesktop& d) {
  std::vector<std::uint32_t> out;
  for (const auto& item : d.session().clipboard_contents()) out.push_back(item.format);
  return out;
}

TEST(ClipboardWrite, PlacesEveryFormatInOrderAndRecordsTheSequence) {
  PasteDesktop d;
  ClipboardWriteJob job = job_of(d, three_formats());
  auto cell = job.written_sequence;
  ASSERT_TRUE(put_payload_on_clipboard(d.io(), std::move(job)).has_value());
  EXPECT_EQ(formats_on(d).size(), 3u);
  EXPECT_EQ(cell->value.load(), d.session().sequence_number());
  EXPECT_NE(cell->value.load(), 0u);
  EXPECT_EQ(d.session().clipboard_owner_pid(), d.session().own_pid());
}

TEST(ClipboardWrite, RefusalsLeaveTheClipboardAndFreeEveryBlock) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  d.session().program_copy({editor.window, {platform::sim::ProgramFormat::text("theirs")}});
  const std::uint32_t sequence = d.session().sequence_number();
  const std::size_t blocks = d.session().live_memory_blocks();

  // An empty payload never opens the clipboard.
  EXPECT_EQ(put_payload_on_clipboard(d.io(), job_of(d, {})).error().message, kNoClipboardDataMessage);

  // A guard that refuses.
  ClipboardWriteJob guarded = job_of(d, three_formats());
  guarded.guard = [] { return Status(fail(Error::other("stale"))); };
  EXPECT_EQ(put_payload_on_clipboard(d.io(), std::move(guarded)).error().message, "stale");

  // The sequence check with 0, and with a number the clipboard moved past.
  for (const std::uint32_t expected : {0u, sequence - 1}) {
    ClipboardWriteJob checked = job_of(d, three_formats());
    checked.check_sequence = true;
    checked.expected_sequence = expected;
    EXPECT_EQ(put_payload_on_clipboard(d.io(), std::move(checked)).error().message,
              kSelectionClipboardChangedMessage);
  }
  EXPECT_EQ(d.session().sequence_number(), sequence);
  EXPECT_EQ(d.session().live_memory_blocks(), blocks);
  EXPECT_EQ(d.session().clipboard_owner_pid(), editor.pid);
}

TEST(ClipboardWrite, AClipboardHeldElsewhereFailsAfterTheRetries) {
  PasteDesktop d;
  const auto editor = d.open_program("C:\\apps\\editor.exe");
  const std::size_t blocks = d.session().live_memory_blocks();
  d.session().hold_clipboard(editor.pid, std::chrono::seconds(10));
  auto write = std::async(std::launch::async, [&] { return put_payload_on_clipboard(d.io(), job_of(d, three_formats())); });
  while (write.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
    if (d.clock().waiter_count() > 0) d.clock().advance(std::chrono::milliseconds(25));
  }
  const Status result = write.get();
  d.session().release_clipboard_hold();
  EXPECT_EQ(result.error().message, "OpenClipboard failed");
  EXPECT_EQ(d.session().live_memory_blocks(), blocks);
}

TEST(ClipboardWrite, TheSecondOfThreeFormatsFailing) {
  PasteDesktop d;
  const std::uint32_t second = d.desktop().clipboard->register_format("Vantrell Second");
  d.session().fail_set_format(second, true);
  const std::size_t blocks = d.session().live_memory_blocks();
  const Status result = put_payload_on_clipboard(d.io(), job_of(d, three_formats()));
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().message.starts_with("Clipboard format " + std::to_string(second) + " failed: "))
      << result.error().message;
  EXPECT_EQ(formats_on(d), (std::vector<std::uint32_t>{platform::kCfUnicodeText}));
  // Only the block the clipboard accepted lives on.
  EXPECT_EQ(d.session().live_memory_blocks(), blocks + 1);
}

TEST(ClipboardWrite, HeadlessTouchesNothing) {
  PasteDesktop d;
  const std::uint32_t sequence = d.session().sequence_number();
  d.set_headless(true);
  ClipboardWriteJob job = job_of(d, three_formats());
  auto cell = job.written_sequence;
  EXPECT_TRUE(put_payload_on_clipboard(d.io(), std::move(job)).has_value());
  EXPECT_EQ(cell->value.load(), 0u);
  EXPECT_EQ(d.session().sequence_number(), sequence);
  ClipboardWriteJob checked = job_of(d, three_formats());
  checked.check_sequence = true;
  checked.expected_sequence = sequence;
  EXPECT_EQ(put_payload_on_clipboard(d.io(), std::move(checked)).error().message,
            kSelectionClipboardChangedMessage);
  EXPECT_TRUE(text_clipboard_payload(d.io(), "x")->empty());
}

TEST(ClipboardWrite, PayloadText) {
  EXPECT_EQ(format_payload_text("a", true, false), "a\r\n");
  EXPECT_EQ(format_payload_text("a\n", true, false), "a\n");
  EXPECT_EQ(format_payload_text("a\r\n", true, false), "a\r\n");
  EXPECT_EQ(format_payload_text("", true, false), "\r\n");
  EXPECT_EQ(format_payload_text("a", false, false), "a");
}

}  // namespace
}  // namespace vantrell
