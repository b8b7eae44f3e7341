#include "core/paste/type_text.h"

#include <gtest/gtest.h>

#include "core/paste/paste_keys.h"

namespace vantrell {
namespace {

class RecordingInput final : public platform::Input {
 public:
  std::vector<platform::InputRecord> sent;
  std::uint32_t accept = UINT32_MAX;

  std::int16_t async_key_state(std::int32_t) override { return 0; }
  std::optional<platform::Point> cursor_pos() override { return std::nullopt; }
  bool set_cursor_pos(platform::Point) override { return false; }
  std::uint32_t send_input(std::span<const platform::InputRecord> records) override {
    const std::uint32_t n = std::min<std::uint32_t>(accept, static_cast<std::uint32_t>(records.size()));
    sent.insert(sent.end(), records.begin(), records.begin() + n);
    return n;
  }
};

struct Fixture {
  std::shared_ptr<RecordingInput> input = std::make_shared<RecordingInput>();
  platform::Desktop desktop;
  ManualClock clock;
  bool headless = false;
  DesktopIo io{desktop, clock, [this] { return headless; }};
  Fixture() { desktop.input = input; }
};

TEST(SimulateTypeChar, LineEndsAreEnterAndOtherCharactersTheirUnits) {
  Fixture f;
  ASSERT_TRUE(simulate_type_char(f.io, U'\r').has_value());
  ASSERT_TRUE(simulate_type_char(f.io, U'\n').has_value());
  ASSERT_TRUE(simulate_type_char(f.io, U'\U0001F600').has_value());
  ASSERT_EQ(f.input->sent.size(), 8u);
  EXPECT_EQ(f.input->sent[0].ki.vk, platform::kVkReturn);
  EXPECT_EQ(f.input->sent[1].ki.flags, platform::kKeyEventKeyUp);
  EXPECT_EQ(f.input->sent[4].ki.scan, 0xD83D);
  EXPECT_EQ(f.input->sent[4].ki.flags, platform::kKeyEventUnicode);
  EXPECT_EQ(f.input->sent[5].ki.flags, platform::kKeyEventUnicode | platform::kKeyEventKeyUp);
  EXPECT_EQ(f.input->sent[6].ki.scan, 0xDE00);
  for (const auto& r : f.input->sent) EXPECT_EQ(r.ki.extra_info, kInjectedInputTag);
}

TEST(SimulateTypeChar, HeadlessSendsNothingAndInputErrorsPassThrough) {
  Fixture f;
  f.headless = true;
  EXPECT_TRUE(simulate_type_char(f.io, U'a').has_value());
  EXPECT_TRUE(f.input->sent.empty());
  f.headless = false;
  f.input->accept = 1;
  EXPECT_EQ(simulate_type_char(f.io, U'\U0001F600').error().message, "SendInput incomplete (1/2 events)");
  EXPECT_EQ(f.input->sent.size(), 2u);  // the unit's press, then its repair; the second unit never goes
}

}  // namespace
}  // namespace vantrell
