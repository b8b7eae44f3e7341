#include "app/tray_icon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/base/clock.h"
#include "core/base/named_thread.h"
#include "core/base/ui_language.h"
#include "platform/sim/sim_session.h"

namespace vantrell::app {
namespace {

namespace p = platform;

struct FakeTrayHost final : TrayHost {
  std::atomic<bool> wanted{true};
  std::atomic<int> shows{0};
  std::atomic<int> menus{0};
  std::uint8_t current_ui_language() override { return 2; }
  bool tray_icon_preference() override { return wanted; }
  void show_clipboard_window() override { ++shows; }
  std::optional<std::string> show_tray_menu(p::Hwnd) override {
    ++menus;
    return std::nullopt;
  }
};

struct TrayDesk {
  ManualClock clock;
  std::shared_ptr<p::sim::SimSession> s = p::sim::SimSession::create(options());

  p::sim::SimOptions options() {
    p::sim::SimOptions o;
    o.clock = &clock;
    return o;
  }
  std::shared_ptr<FakeTrayHost> host = std::make_shared<FakeTrayHost>();
  std::string errors;
  std::mutex errors_mu;

  TrayIo io() {
    return TrayIo{s, s, s, nullptr, [this](std::string_view t) {
                    std::lock_guard lock(errors_mu);
                    errors += t;
                  }};
  }

  // Lets the tray thread's timer fire until `done` holds (or two seconds of
  // real time pass).
  template <class Pred>
  bool tick_until(Pred done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      clock.advance(std::chrono::milliseconds(1000));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
};

TEST(TrayIcon, FollowsThePreferenceEachTickAndComesBackAfterTheTaskbarRestarts) {
  TrayDesk d;
  d.host->wanted = false;
  auto tray = start_tray_thread(d.host, d.io());
  ASSERT_TRUE(tray) << tray.error();
  EXPECT_TRUE(d.s->tray_icons().empty());
  bool named = false;
  for (const std::string& name : running_thread_names()) named |= name == kTrayThreadName;
  EXPECT_TRUE(named);

  d.host->wanted = true;
  ASSERT_TRUE(d.tick_until([&] { return d.s->tray_icons().size() == 1; }));
  const p::NotifyIconData icon = d.s->tray_icons().front();
  EXPECT_EQ(icon.callback_message, kTrayCallbackMessage);
  EXPECT_EQ(icon.id, 1u);
  EXPECT_EQ(icon.tip, "Vantrell DRAV · Clipboard");

  d.s->restart_taskbar();
  ASSERT_TRUE(d.tick_until([&] { return d.s->tray_icons().size() == 1; }));

  d.s->click_tray_icon((*tray)->window(), 1, p::kWmLButtonUp);
  d.s->click_tray_icon((*tray)->window(), 1, p::kWmRButtonUp);
  ASSERT_TRUE(d.tick_until([&] { return d.host->shows == 1 && d.host->menus == 1; }));

  d.host->wanted = false;
  ASSERT_TRUE(d.tick_until([&] { return d.s->tray_icons().empty(); }));
  tray->reset();
}

TEST(TrayIcon, TheTooltipFollowsTheUiLanguage) {
  TrayDesk d;
  auto tray = start_tray_thread(d.host, d.io());
  ASSERT_TRUE(tray) << tray.error();
  ASSERT_EQ(d.s->tray_icons().size(), 1u);
  swap_ui_language(kUiLanguageChinese);
  EXPECT_TRUE(d.tick_until([&] {
    auto icons = d.s->tray_icons();
    return icons.size() == 1 && icons.front().tip == "Vantrell DRAV · 剪贴板";
  }));
  swap_ui_language(kUiLanguageEnglish);
  tray->reset();
  EXPECT_TRUE(d.s->tray_icons().empty());  // stopping removes the icon
}

TEST(TrayIcon, AFailingAddFailsTheStart) {
  TrayDesk d;
  d.s->fail_next(p::sim::SimOp::NotifyIcon, 5);
  auto tray = start_tray_thread(d.host, d.io());
  ASSERT_FALSE(tray);
  EXPECT_EQ(tray.error(), "Could not add the Vantrell tray icon.");
  EXPECT_EQ(d.errors, "Vantrell tray: Could not add the Vantrell tray icon.\n");
  // The class was released: a second start works.
  auto again = start_tray_thread(d.host, d.io());
  EXPECT_TRUE(again);
}

}  // namespace
}  // namespace vantrell::app
