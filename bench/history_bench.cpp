// The history window on a real host over a temporary data root holding
// 100,000 records.
//
// BM_SearchKeystrokeToFrame: one key typed in the search box until the frame
// with the new first page is painted (the 70 ms debounce passes at once on
// the manual clock). Goal: under 16 ms; the counter host_share is the part
// spent in the host's page requests.
//
// BM_HistoryScrollFrame: 100,000 rows loaded, one page per frame scrolled
// by the wheel, the frame drawn. Goal: under 4 ms per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/history_host_rig.h"
#include "ui/framework/test_app.h"
#include "ui/history/history_page.h"
#include "ui/history/live_history_host.h"
#include "ui/history/view.h"

namespace vantrell {
namespace {

using namespace vantrell::ui;

using vantrell::bench::history_host_rig;
using vantrell::bench::HistoryHostRig;
using vantrell::bench::kHistorySize;

// Times the host's share of each search.
class TimedHost final : public HistoryHost {
 public:
  explicit TimedHost(std::shared_ptr<HistoryHost> inner) : inner_(std::move(inner)) {}
  Result<ListResponse> request_history_page(const HistoryListFilter& filter, std::string_view query,
                                            std::uint64_t skip, std::uint64_t take) override {
    const auto start = std::chrono::steady_clock::now();
    auto page = inner_->request_history_page(filter, query, skip, take);
    host_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return page;
  }
  Result<json::Value> clip_config() override { return inner_->clip_config(); }
  Result<json::Value> filter_items() override { return inner_->filter_items(); }
  void hide_clipboard_window() override {}
  void set_history_view_attached(bool) override {}
  void set_clipboard_search_active(bool) override {}
  void cancel_pending_show_commands() override {}
  json::Value clipboard_host_state() override { return inner_->clipboard_host_state(); }
  Result<json::Value> host_window_command(std::string_view c, bool v) override { return inner_->host_window_command(c, v); }
  std::optional<json::Value> clear_keyboard_focus_request() override { return std::nullopt; }
  bool host_has_pending_work() override { return false; }
  std::optional<Nanos> pending_timer_remaining() override { return std::nullopt; }
  platform::Hwnd clipboard_window_handle() override { return inner_->clipboard_window_handle(); }
  Result<HistoryPasteCapture> prepare_clipboard_paste_target(
      const std::optional<SurfaceSessionTicket>& ticket) override {
    return inner_->prepare_clipboard_paste_target(ticket);
  }
  Result<HistoryClipboardActionCapture> capture_clipboard_action_request(
      const std::optional<SurfaceSessionTicket>& ticket) override {
    return inner_->capture_clipboard_action_request(ticket);
  }
  Result<json::Value> paste_clip_item(const json::Value& params, const HistoryPasteCapture& capture) override {
    return inner_->paste_clip_item(params, capture);
  }
  Result<json::Value> paste_clip_items(const json::Value& params, const HistoryPasteCapture& capture,
                                       bool plain_text) override {
    return inner_->paste_clip_items(params, capture, plain_text);
  }
  Result<json::Value> native_copy_items_request(const json::Value& params,
                                                const HistoryClipboardActionCapture& capture) override {
    return inner_->native_copy_items_request(params, capture);
  }
  Result<json::Value> history_request(std::string_view method, json::Value params) override {
    return inner_->history_request(method, std::move(params));
  }

  double host_seconds = 0;

 private:
  std::shared_ptr<HistoryHost> inner_;
};

HistoryHostRig& rig() { return history_host_rig(); }

struct WindowRig {
  explicit WindowRig(std::shared_ptr<HistoryHost> history_host) {
    WindowOptions options;
    options.default_size = {420, 640};
    window = &cx.open_window<ClipboardPreview>(options, [&](Window& w, App& app) {
      view = new_history_view(app, w, *parse_design_tokens(builtin_design_tokens_document()), history_host,
                              HistoryViewOptions{});
      return view;
    });
    cx.advance_clock(kSearchDebounce);
    cx.run_until_parked();
  }
  TestAppContext cx;
  Window* window = nullptr;
  Entity<ClipboardPreview> view;
};

void BM_SearchKeystrokeToFrame(benchmark::State& state) {
  if (!rig().host.shared) {
    state.SkipWithError("the host did not open");
    return;
  }
  auto timed = std::make_shared<TimedHost>(make_live_history_host(clone_host_handle(rig().host)));
  WindowRig w(timed);
  (void)w.cx.simulate_keystrokes(*w.window, "ctrl-f");
  // The host builds its search index on the first query: not a keystroke's cost.
  w.cx.simulate_input(*w.window, "e");
  w.cx.advance_clock(kSearchDebounce);
  w.cx.run_until_parked();
  (void)w.cx.simulate_keystrokes(*w.window, "backspace");
  w.cx.advance_clock(kSearchDebounce);
  w.cx.run_until_parked();
  timed->host_seconds = 0;
  const auto start = std::chrono::steady_clock::now();
  std::size_t n = 0;
  for (auto _ : state) {
    // Alternately type a letter and take it away: every key is a new query.
    if (n++ % 2 == 0) {
      w.cx.simulate_input(*w.window, "e");
    } else {
      (void)w.cx.simulate_keystrokes(*w.window, "backspace");
    }
    w.cx.advance_clock(kSearchDebounce);
    w.cx.run_until_parked();
  }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["host_share"] = total > 0 ? timed->host_seconds / total : 0;
  state.counters["rows"] = static_cast<double>(w.view.read(w.cx.app()).rows().size());
}
BENCHMARK(BM_SearchKeystrokeToFrame)->Unit(benchmark::kMillisecond);

void BM_HistoryScrollFrame(benchmark::State& state) {
  if (!rig().host.shared) {
    state.SkipWithError("the host did not open");
    return;
  }
  WindowRig w(make_live_history_host(clone_host_handle(rig().host)));
  auto all = load_history_range(w.view.read(w.cx.app()).source, HistoryListFilter{}, "", 0, kHistorySize);
  if (!all) {
    state.SkipWithError(all.error().message.c_str());
    return;
  }
  w.view.update(w.cx.app(), [&](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.page = std::move(*all);
    v.page.has_more = false;  // nothing more to load while scrolling
    v.list_state.reset(v.rows().size());
    cx.notify();
  });
  w.cx.run_until_parked();
  const float page = w.window->viewport_size().height - 80;
  const Point at{200, 300};
  std::size_t n = 0;
  for (auto _ : state) {
    const bool back = (n++ / 500) % 2 == 1;  // down 500 pages, then back up
    w.cx.simulate_wheel(*w.window, at, ScrollDelta::pixels(0, back ? page : -page));
  }
  state.counters["rows"] = static_cast<double>(w.view.read(w.cx.app()).rows().size());
  state.counters["top_row"] = static_cast<double>(w.view.read(w.cx.app()).list_state.logical_scroll_top().item_ix);
}
BENCHMARK(BM_HistoryScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell
