#pragma once

#include <chrono>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "ui/framework/desktop_window_host.h"
#include "ui/framework/test_app.h"
#include "ui/history/history_test_support.h"
#include "ui/history/view.h"

// The history view in a window bound to a simulated-desktop window,
// against the fake host.
namespace vantrell::ui::testing {

inline DesignTokens builtin_tokens() { return *parse_design_tokens(builtin_design_tokens_document()); }

struct ViewFixture {
  platform::sim::TempFolder temp;
  platform::sim::SimDesktop desktop = platform::sim::make_test_desktop(temp.path());
  TestAppContext cx{std::make_shared<DesktopWindowHost>(desktop.session, desktop.session, desktop.session)};
  std::shared_ptr<FakeHistoryHost> host = std::make_shared<FakeHistoryHost>();
  Window* window = nullptr;
  Entity<ClipboardPreview> view;

  explicit ViewFixture(std::size_t items = 300, HistoryViewOptions options = {}) {
    host->set_items(numbered_items(items));
    WindowOptions window_options;
    window_options.default_size = {420, 640};
    window = &cx.open_window<ClipboardPreview>(window_options, [&](Window& w, App& app) {
      view = new_history_view(app, w, builtin_tokens(), std::shared_ptr<HistoryHost>(host), options);
      return view;
    });
  }
  const ClipboardPreview& v() { return view.read(cx.app()); }
  template <class F>
  void update(F f) {
    view.update(cx.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { f(p, vcx); });
    cx.run_until_parked();
  }
  void settle() {
    cx.advance_clock(std::chrono::milliseconds(70));
    cx.run_until_parked();
  }
};

}  // namespace vantrell::ui::testing
