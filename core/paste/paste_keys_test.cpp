#include "core/paste/paste_keys.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/clipboard_out/paste_text_options.h"

namespace vantrell {
namespace {

using platform::InputRecord;
using platform::kKeyEventKeyUp;

// Input that accepts a scripted number of records per call.
class ScriptedInput final : public platform::Input {
 public:
  std::deque<std::uint32_t> accept;
  std::vector<std::vector<InputRecord>> calls;

  std::int16_t async_key_state(std::int32_t) override { return 0; }
  std::optional<platform::Point> cursor_pos() override { return std::nullopt; }
  bool set_cursor_pos(platform::Point) override { return false; }
  std::uint32_t send_input(std::span<const InputRecord> records) override {
    calls.emplace_back(records.begin(), records.end());
    std::uint32_t n = static_cast<std::uint32_t>(records.size());
    if (!accept.empty()) {
      n = std::min(n, accept.front());
      accept.pop_front();
    }
    return n;
  }
};

std::vector<InputRecord> ctrl_v() {
  return {tagged_key(platform::kVkControl, 0), tagged_key('V', 0), tagged_key('V', kKeyEventKeyUp),
          tagged_key(platform::kVkControl, kKeyEventKeyUp)};
}

TEST(SendInputChecked, AllSentIsSuccess) {
  ScriptedInput input;
  EXPECT_TRUE(send_input_checked(input, ctrl_v()).has_value());
  ASSERT_EQ(input.calls.size(), 1u);
  for (const InputRecord& r : input.calls[0]) EXPECT_EQ(r.ki.extra_info, injected_input_tag());
}

TEST(SendInputChecked, APartialSendReleasesWhatItPressedLastFirst) {
  ScriptedInput input;
  input.accept = {2};
  const auto sent = send_input_checked(input, ctrl_v());
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().message, "SendInput incomplete (2/4 events)");
  ASSERT_EQ(input.calls.size(), 2u);
  const auto& releases = input.calls[1];
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].ki.vk, 'V');
  EXPECT_EQ(releases[1].ki.vk, platform::kVkControl);
  EXPECT_EQ(releases[0].ki.flags, kKeyEventKeyUp);
  EXPECT_EQ(releases[1].ki.extra_info, injected_input_tag());
}

TEST(SendInputChecked, ReleasesThatFallShortAreReportedToo) {
  ScriptedInput input;
  input.accept = {1, 0};
  EXPECT_EQ(send_input_checked(input, ctrl_v()).error().message,
            "SendInput incomplete (1/4 events); key release incomplete (0/1)");
  // A press released within the sent part needs no repair.
  ScriptedInput repaired;
  repaired.accept = {0};
  EXPECT_EQ(send_input_checked(repaired, ctrl_v()).error().message, "SendInput incomplete (0/4 events)");
  EXPECT_EQ(repaired.calls.size(), 1u);
}

TEST(PasteTextOptions, LineBreakAndStandardText) {
  EXPECT_EQ(apply_paste_text_options("a", true, false), "a\r\n");
  EXPECT_EQ(apply_paste_text_options("a\n", true, false), "a\n");
  EXPECT_EQ(apply_paste_text_options("a\r\n", true, false), "a\r\n");
  EXPECT_EQ(apply_paste_text_options(" x\ny ", true, true), "x y\r\n");
  EXPECT_EQ(apply_paste_text_options("", false, false), "");
}

}  // namespace
}  // namespace vantrell
