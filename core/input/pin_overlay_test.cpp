// The pin overlay worker on the simulated desktop with a manual clock: the
// batches it forms, the pin tool it starts, the pauses between, and how the
// first failure ends the job.

#include "core/input/pin_overlay.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/base/text.h"
#include "core/host/host_test_support.h"
#include "core/store/store_test_support.h"
#include "platform/clipboard.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

using std::chrono::milliseconds;
using platform::sim::SimShell;

ClipRecord record_of(std::string id, ClipKind kind) {
  ClipRecord record = testing::text_record(std::move(id), 1'700'000'000'000);
  record.kind = kind;
  return record;
}

std::string clipboard_text(platform::sim::SimSession& session) {
  for (const auto& item : session.clipboard_contents()) {
    if (item.format != platform::kCfUnicodeText) continue;
    std::u16string units;
    for (std::size_t i = 0; i + 1 < item.bytes.size(); i += 2) {
      const char16_t unit = static_cast<char16_t>(std::to_integer<unsigned>(item.bytes[i]) |
                                                  (std::to_integer<unsigned>(item.bytes[i + 1]) << 8));
      if (unit == 0) break;
      units.push_back(unit);
    }
    return text::utf16_to_utf8(units);
  }
  return {};
}

// The manual clock, except that the sleeps of one thread are only recorded:
// the job under test runs on the test's thread and never really waits, while
// the host's own workers keep waiting on the manual clock.
class PauseRecordingClock final : public Clock {
 public:
  UtcDateTime now_utc() const override { return base_.now_utc(); }
  SteadyTime steady_now() const override { return base_.steady_now(); }
  void sleep_for(Nanos duration) override {
    if (std::this_thread::get_id() != recorded_thread_) return base_.sleep_for(duration);
    const std::size_t index = recorded_.size();
    recorded_.push_back(std::chrono::duration_cast<milliseconds>(duration));
    if (during_pause_) during_pause_(index);
  }
  std::cv_status wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            SteadyTime deadline) override {
    return base_.wait_until(lock, cv, deadline);
  }
  using Clock::wait_until;

  void record_sleeps_of_this_thread(std::function<void(std::size_t)> during_pause) {
    recorded_thread_ = std::this_thread::get_id();
    during_pause_ = std::move(during_pause);
  }
  std::vector<milliseconds> take_recorded() { return std::exchange(recorded_, {}); }

 private:
  ManualClock base_;
  std::thread::id recorded_thread_;
  std::function<void(std::size_t)> during_pause_;
  std::vector<milliseconds> recorded_;
};

class PinOverlayTest : public testing::HostTest {
 protected:
  struct Recorded {
    std::mutex mutex;
    std::vector<std::vector<std::string>> batches;  // ids per copied batch
    std::vector<std::string> clipboard_at_start;    // what the clipboard held at each tool start
    std::vector<PinOverlayToast> toasts;
    std::vector<std::optional<SurfaceSessionTicket>> toast_tickets;
  };

  // `fake_copy`: each batch becomes the text of its ids, so that each batch
  // is one recognisable clipboard content; otherwise the real copy runs.
  Host open_with(bool fake_copy, std::optional<SurfaceSessionTicket> current_ticket = std::nullopt) {
    HostRegistrations registrations;
    PinOverlayServices services;
    if (fake_copy) {
      services.copy_records = [recorded = recorded_](const Host& host, const std::vector<ClipRecord>& records,
                                                     const PasteFormatOptions&) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(r.id);
        {
          std::lock_guard lock(recorded->mutex);
          recorded->batches.push_back(ids);
        }
        const DesktopIo io{*host.shared->desktop, host.shared->clock, [] { return false; }};
        return text_clipboard_payload(io, text::join(ids, "+"));
      };
    }
    services.run_shell_open = [this](const Host& host, std::string_view file, std::string_view params,
                                     const PinCancelCheck& check) {
      {
        std::lock_guard lock(recorded_->mutex);
        recorded_->clipboard_at_start.push_back(clipboard_text(*sim_.session));
      }
      return run_shell_open(host, file, params, check);
    };
    services.show_toast = [recorded = recorded_, current_ticket](const Host&, const PinOverlayToast& toast,
                                                                 const std::optional<SurfaceSessionTicket>& ticket) {
      std::lock_guard lock(recorded->mutex);
      recorded->toast_tickets.push_back(ticket);
      if (ticket && ticket != current_ticket) return;  // the routine drops a stale ticket's toast
      recorded->toasts.push_back(toast);
    };
    register_pin_overlay_services(registrations, std::move(services));
    auto in = inputs(std::move(registrations));
    in.clock = &clock_;
    auto opened = open_host(std::move(in));
    EXPECT_TRUE(opened.has_value());
    return opened ? std::move(*opened) : Host{};
  }

  PinOverlayJob job(const Host& host, std::vector<ClipRecord> items, std::string provider = "snipaste",
                    PinCancelCheck check = {}) {
    return PinOverlayJob{clone_host_handle(host), std::nullopt, std::move(items), std::move(provider),
                         std::make_shared<const PinCancelCheck>(std::move(check))};
  }

  // Runs the job on its own thread, advancing the clock through `pauses`
  // (each once the worker sleeps on it), and waits for the end.
  // Runs the job on this thread; the pauses it takes on this thread are
  // recorded (and not waited for) and must be `pauses`. `during_pause` runs
  // inside the pause of that index.
  void run_through(PinOverlayJob job, const std::vector<milliseconds>& pauses,
                   const std::function<void(std::size_t)>& during_pause = {}) {
    clock_.record_sleeps_of_this_thread(during_pause);
    run_pin_overlay_job(std::move(job));
    EXPECT_EQ(clock_.take_recorded(), pauses);
  }

  std::vector<SimShell::Call> shell_calls() { return sim_.shell->calls(); }

  PauseRecordingClock clock_;
  std::shared_ptr<Recorded> recorded_ = std::make_shared<Recorded>();
};

TEST_F(PinOverlayTest, TextItemsArePinnedAsOneContentWithoutThePauseBetweenItems) {
  Host host = open_with(false);
  run_through(job(host,
                  {record_of("a", ClipKind::TextClipItem), record_of("b", ClipKind::HtmlClipItem),
                   record_of("c", ClipKind::TextClipItem)}),
              {milliseconds(60), milliseconds(300)});
  ASSERT_EQ(shell_calls().size(), 1u);
  EXPECT_EQ(shell_calls()[0].request.file, "snipaste");
  EXPECT_EQ(shell_calls()[0].request.parameters, "paste");
  EXPECT_EQ(shell_calls()[0].request.verb, "open");
  ASSERT_EQ(recorded_->clipboard_at_start.size(), 1u);
  EXPECT_EQ(recorded_->clipboard_at_start[0], "text of a\r\ntext of b\r\ntext of c");
  EXPECT_TRUE(recorded_->toasts.empty());
}

TEST_F(PinOverlayTest, EachImageIsItsOwnBatchFollowedByThePause) {
  Host host = open_with(true);
  run_through(job(host, {record_of("i1", ClipKind::ImageClipItem), record_of("i2", ClipKind::ImageClipItem)}),
              {milliseconds(60), milliseconds(300), milliseconds(850), milliseconds(60), milliseconds(300),
               milliseconds(850)});
  EXPECT_EQ(recorded_->batches, (std::vector<std::vector<std::string>>{{"i1"}, {"i2"}}));
  EXPECT_EQ(recorded_->clipboard_at_start, (std::vector<std::string>{"i1", "i2"}));
  EXPECT_EQ(shell_calls().size(), 2u);
  EXPECT_TRUE(recorded_->toasts.empty());
}

TEST_F(PinOverlayTest, PixPinIsStartedFromItsRunningExecutableWithTheScriptArgument) {
  platform::sim::SimProcessSpec pixpin;
  pixpin.image_path = "C:\\Program Files\\PixPin\\PixPin.exe";
  sim_.processes->add_process(pixpin);
  Host host = open_with(true);
  run_through(job(host, {record_of("a", ClipKind::TextClipItem)}, " PixPin "), {milliseconds(60), milliseconds(300)});
  ASSERT_EQ(shell_calls().size(), 1u);
  EXPECT_EQ(shell_calls()[0].request.file, "C:\\Program Files\\PixPin\\PixPin.exe");
  EXPECT_EQ(shell_calls()[0].request.parameters, "-r \"pixpin.pinFromCilpBoard()\"");
  EXPECT_TRUE(recorded_->toasts.empty());
}

TEST_F(PinOverlayTest, FailuresEndTheJobWithTheirTextInTheToast) {
  struct Case {
    std::string provider;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"pixpin", std::string(kPixPinMissingMessage)},  // no PixPin process runs
      {"paint", std::string(kUnknownPinProviderMessage)},
  };
  Host host = open_with(true);
  for (const Case& c : cases) {
    recorded_->toasts.clear();
    run_through(job(host, {record_of("a", ClipKind::TextClipItem)}, c.provider), {milliseconds(60)});
    ASSERT_EQ(recorded_->toasts.size(), 1u) << c.provider;
    const PinOverlayToast& toast = recorded_->toasts[0];
    EXPECT_EQ(toast.message, "贴图失败：" + c.expected);
    EXPECT_EQ(toast.level, "error");
    EXPECT_EQ(toast.title, "贴图");
    EXPECT_EQ(toast.placement, "bottom-center");
    EXPECT_EQ(toast.duration_ms, 3000);
  }
  EXPECT_TRUE(shell_calls().empty());
  EXPECT_EQ(logged("Pin overlay failed").size(), 2u);
}

TEST_F(PinOverlayTest, HeadlessModeCopiesButNeverPinsOrPauses) {
  Host host = open_with(true);
  environment().set("VANTRELL_LISKER_HEADLESS", "1");
  run_through(job(host, {record_of("i1", ClipKind::ImageClipItem), record_of("i2", ClipKind::ImageClipItem)}), {});
  EXPECT_EQ(recorded_->batches, (std::vector<std::vector<std::string>>{{"i1"}}));
  EXPECT_TRUE(shell_calls().empty());
  ASSERT_EQ(recorded_->toasts.size(), 1u);
  EXPECT_EQ(recorded_->toasts[0].message, "贴图失败：pin overlay is disabled in headless mode");
}

TEST_F(PinOverlayTest, AnotherProgramWritingDuringTheSettleStopsTheJob) {
  Host host = open_with(true);
  run_through(job(host, {record_of("a", ClipKind::TextClipItem)}), {milliseconds(60)}, [&](std::size_t) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = sim_.session->create_program("C:\\Apps\\notepad.exe");
    const platform::Hwnd window = sim_.session->create_program_window(spec);
    sim_.session->program_copy({window, {platform::sim::ProgramFormat::text("someone else")}});
  });
  EXPECT_TRUE(shell_calls().empty());
  ASSERT_EQ(recorded_->toasts.size(), 1u);
  EXPECT_EQ(recorded_->toasts[0].message, "贴图失败：剪贴板内容已变化，已停止本次贴图。");
}

TEST_F(PinOverlayTest, AFailedToolStartInTheSecondBatchLeavesTheThirdUntouched) {
  Host host = open_with(true);
  sim_.shell->push_shell_result({.instance = 42});
  sim_.shell->push_shell_result({.instance = 2, .last_error = 2});
  run_through(job(host, {record_of("f1", ClipKind::FileClipItem), record_of("f2", ClipKind::FileClipItem),
                         record_of("f3", ClipKind::FileClipItem)}),
              {milliseconds(60), milliseconds(300), milliseconds(850), milliseconds(60)});
  EXPECT_EQ(recorded_->batches, (std::vector<std::vector<std::string>>{{"f1"}, {"f2"}}));
  EXPECT_EQ(shell_calls().size(), 2u);
  ASSERT_EQ(recorded_->toasts.size(), 1u);
  EXPECT_EQ(recorded_->toasts[0].message, "贴图失败：ShellExecute failed (2)");
}

TEST_F(PinOverlayTest, AStaleSessionStopsTheJobAndItsToastIsDroppedButLogged) {
  SurfaceSessionTicket current;
  current.session_id = "current";
  Host host = open_with(true, current);
  PinOverlayJob stale = job(host, {record_of("a", ClipKind::TextClipItem)}, "snipaste",
                            [] { return std::optional<std::string>("剪贴板操作会话已失效，已停止复制。"); });
  stale.ticket = current;
  stale.ticket->session_id = "ended";
  run_through(std::move(stale), {});
  EXPECT_TRUE(recorded_->batches.empty());
  EXPECT_TRUE(recorded_->toasts.empty());
  ASSERT_EQ(recorded_->toast_tickets.size(), 1u);
  const auto lines = logged("Pin overlay failed");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("剪贴板操作会话已失效，已停止复制。"), std::string::npos);
  EXPECT_NE(lines[0].find("provider=snipaste"), std::string::npos);
}

}  // namespace
}  // namespace vantrell
