#include "core/host_helpers/selection_capture.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/surface_command_queue.h"
#include "platform/dropfiles.h"
#include "platform/sim/sim_session.h"

namespace vantrell {
namespace {

using platform::sim::CopyAnswer;
using platform::sim::ProgramFormat;

class SelectionCaptureTest : public ::testing::Test {
 protected:
  SelectionCaptureTest() { editor_ = host_.desktop().open_program("C:\\Apps\\editor.exe"); }

  void answer(CopyAnswer::Timing timing, std::vector<ProgramFormat> formats,
              std::vector<ProgramFormat> second = {}, std::chrono::milliseconds delay = {}) {
    CopyAnswer a;
    a.timing = timing;
    a.formats = std::move(formats);
    a.second_formats = std::move(second);
    a.delay = delay;
    host_.session().set_copy_answer(editor_.window, std::move(a));
  }

  // Resolves the target and captures on a worker thread while the manual
  // clock moves; the capture's answer and the milliseconds that passed.
  auto capture(std::function<void()> at_first_wait = [] {}) {
    return host_.drive(
        [this] {
          auto target = resolve_capture_target(host_.host(), 0);
          if (!target) return std::expected<std::optional<CapturedSelection>, std::string>(std::unexpected(target.error()));
          return capture_external_selection(host_.host(), *target);
        },
        std::move(at_first_wait));
  }

  static ProgramFormat files(std::vector<std::string> paths) {
    return ProgramFormat::data(platform::kCfHdrop, platform::encode_dropfiles(paths));
  }

  testing::PasteHost host_;
  testing::PasteDesktop::Program editor_;
};

TEST_F(SelectionCaptureTest, AStableCopyIsReadWithItsSequenceNumber) {
  answer(CopyAnswer::Timing::Immediate, {ProgramFormat::text("selected words")});
  auto [result, waited] = capture();
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->snapshot.text, "selected words");
  EXPECT_EQ((*result)->sequence, host_.session().sequence_number());
  EXPECT_LT(waited, 20);
  EXPECT_TRUE(focus_grace_period_active(host_.host()));
}

TEST_F(SelectionCaptureTest, TwoQuickCopiesAreNotMixed) {
  answer(CopyAnswer::Timing::Twice, {ProgramFormat::text("first")}, {ProgramFormat::text("second")});
  auto [result, waited] = capture();
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->snapshot.text, "second");
  EXPECT_EQ((*result)->sequence, host_.session().sequence_number());
}

TEST_F(SelectionCaptureTest, ALateCopyIsWaitedForAndNothingWithinTheWaitGivesNothing) {
  answer(CopyAnswer::Timing::Delayed, {ProgramFormat::text("late")}, {}, std::chrono::milliseconds(200));
  auto [late, late_wait] = capture();
  ASSERT_TRUE(late && *late);
  EXPECT_EQ((*late)->snapshot.text, "late");
  EXPECT_GE(late_wait, 200);

  answer(CopyAnswer::Timing::Never, {});
  auto [nothing, waited] = capture();
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_FALSE(*nothing);
  EXPECT_GE(waited, 500);
  EXPECT_LT(waited, 520);
}

TEST_F(SelectionCaptureTest, AForegroundSwitchDuringTheWaitFails) {
  answer(CopyAnswer::Timing::Delayed, {ProgramFormat::text("late")}, {}, std::chrono::milliseconds(300));
  const auto other = host_.desktop().open_program("C:\\Apps\\other.exe");
  host_.session().user_activate(editor_.window);
  bool switched = false;
  auto [result, waited] = capture([&] {
    host_.session().user_activate(other.window);
    switched = true;
  });
  ASSERT_TRUE(switched);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), kTargetLostFocusMessage);
}

TEST_F(SelectionCaptureTest, HeadlessSendsNothingAndFindsNothing) {
  answer(CopyAnswer::Timing::Immediate, {ProgramFormat::text("x")});
  host_.set_headless(true);
  const std::uint32_t before = host_.session().sequence_number();
  auto [result, waited] = capture();
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(*result);
  EXPECT_EQ(host_.session().sequence_number(), before);
  EXPECT_TRUE(host_.session().received_input(editor_.window).empty());
}

TEST_F(SelectionCaptureTest, TheHistoryWindowInFrontSendsTheChordToTheProgramUsedBefore) {
  const platform::Hwnd history = host_.desktop().open_own_window();
  {
    auto state = lock_host_state(*host_.host().shared);
    SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>();
    surfaces->windows.clipboard = history;
    surfaces->remembered_paste_target = PasteTarget{editor_.window, editor_.pid};
  }
  answer(CopyAnswer::Timing::Immediate, {ProgramFormat::text("from editor")});
  auto [result, waited] = capture();
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->snapshot.text, "from editor");
  EXPECT_EQ(host_.session().foreground_window(), editor_.window);
}

TEST_F(SelectionCaptureTest, MovingSelectedFilesStopsAtTheFirstFailure) {
  platform::FileSystem& fs = host_.desktop().fs();
  ASSERT_TRUE(fs.create_directory_all("C:\\From"));
  ASSERT_TRUE(fs.create_directory_all("C:\\To"));
  ASSERT_TRUE(fs.write_file("C:\\From\\one.txt", "1"));
  ASSERT_TRUE(fs.write_file("C:\\From\\three.txt", "3"));
  answer(CopyAnswer::Timing::Immediate,
         {files({"C:\\From\\one.txt", "C:\\From\\two.txt", "C:\\From\\three.txt"})});
  auto [moved, waited] = host_.drive([this] { return move_external_files(host_.host(), "C:\\To", 0); });
  ASSERT_FALSE(moved);
  EXPECT_TRUE(moved.error().starts_with("移动失败：")) << moved.error();
  EXPECT_TRUE(fs.exists("C:\\To\\one.txt"));
  EXPECT_TRUE(fs.exists("C:\\From\\three.txt"));
  EXPECT_FALSE(fs.exists("C:\\To\\three.txt"));
}

TEST_F(SelectionCaptureTest, MovingWithNothingSelectedShowsTheToastAndSucceeds) {
  answer(CopyAnswer::Timing::Never, {});
  auto [moved, waited] = host_.drive([this] { return move_external_files(host_.host(), "C:\\To", 0); });
  EXPECT_TRUE(moved) << moved.error();
  auto state = lock_host_state(*host_.host().shared);
  const SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>();
  ASSERT_TRUE(surfaces->toast.pending_toast);
  EXPECT_NE(json::json_to_vec(*surfaces->toast.pending_toast).find(std::string(kSelectedFilesFailedMessage)),
            std::string::npos);
}

}  // namespace
}  // namespace vantrell
