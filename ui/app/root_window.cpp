#include "ui/app/root_window.h"

#include "app/diagnostics_logger.h"
#include "app/native_host_service.h"
#include "app/report_file.h"
#include "app/startup_diagnostics.h"
#include "core/base/log.h"
#include "core/base/ui_language.h"
#include "platform/system_facts.h"
#include "platform/window_system.h"
#include "ui/framework/ui.h"
#include "ui/history/history_icons.h"
#include "ui/history/history_page.h"
#include "ui/history/live_history_host.h"
#include "ui/history/view.h"

namespace vantrell::ui {

namespace {

void show_root(Window& window, platform::WindowSystem& windows) {
  windows.show_window(window.native_handle(), platform::kSwShow);
  window.refresh();
}

struct QaReport {
  std::optional<std::uint64_t> exit_after_ms;
  std::optional<std::string> report_path;
  SteadyTime started_at;
  std::shared_ptr<platform::FileSystem> fs;
};

void qa_report_pass(App& app, std::shared_ptr<QaReport> task) {
  app.dispatcher().dispatch_after(std::chrono::milliseconds(500), [&app, task, alive = app.alive_token()] {
    if (alive.expired() || app.quitting()) return;
    const Nanos elapsed = app.clock().steady_now() - task->started_at;
    json::Object report;
    report.push_back("error", kNoHistoryViewText);
    report.push_back("elapsedMs", std::chrono::duration<double, std::milli>(elapsed).count());
    if (task->report_path && task->fs) {
      if (auto written = app::write_report_file(*task->fs, *task->report_path, json::Value(std::move(report)));
          !written) {
        std::fprintf(stderr, "QA report failed: %s\n", written.error().message.c_str());
      }
    }
    if (task->exit_after_ms && elapsed >= std::chrono::milliseconds(*task->exit_after_ms)) {
      exit_application(app, "Exit requested by explicit --exit-after-ms timer");
      return;
    }
    qa_report_pass(app, task);
  });
}

// Until the view's own host-event task exists: every 100 ms the events
// that arrived are drained, and a change of the history repeats the
// current query (the reload keeps the place and the selection).
void follow_history_events(App& app, std::shared_ptr<BroadcastReceiver<app::NativeHostEvent>> events,
                           WeakEntity<ClipboardPreview> view) {
  app.dispatcher().dispatch_after(std::chrono::milliseconds(100), [&app, events, view, alive = app.alive_token()] {
    if (alive.expired() || app.quitting() || !view.alive()) return;
    bool changed = false;
    while (auto event = events->try_recv()) {
      changed = changed || event->name == "clipChanged" || event->name == "nativeRefreshRequired";
    }
    if (changed) {
      view.update(app, [](ClipboardPreview& v, Context<ClipboardPreview>& cx) { run_history_search(v, Nanos::zero(), cx); });
    }
    follow_history_events(app, events, view);
  });
}

HistorySource history_source(const app::LaunchContext& context) {
  if (auto* native = dynamic_cast<app::NativeHost*>(context.host_service.get())) {
    return make_live_history_host(clone_host_handle(native->core_host()));
  }
  return empty_preview_fixture();
}

std::uint16_t system_langid(const std::shared_ptr<platform::SystemFacts>& system) {
  return system ? system->ui_language() : 0;
}

}  // namespace

void follow_ui_language(App& app, std::shared_ptr<app::NativeHostService> host,
                        std::shared_ptr<platform::SystemFacts> system, std::uint8_t last) {
  app.dispatcher().dispatch_after(std::chrono::seconds(1), [&app, host, system, last, alive = app.alive_token()] {
    if (alive.expired() || app.quitting()) return;
    const std::uint8_t language = apply_ui_language_preference(host->current_ui_language(), system_langid(system));
    std::uint8_t next = last;
    if (language != last) {
      next = language;
      if (app.quitting()) return;
      app.refresh_windows();
    }
    follow_ui_language(app, host, system, next);
  });
}

void exit_application(App& app, std::string_view why) {
  log::target(app::kLifecycleTarget).warn("{}", why);
  if (!app.quitting()) app.quit();
}

Window& open_root_window(app::LaunchContext& context, App& app, const RootWindowIo& io) {
  app::record_startup_phase("drav.root_window.create");
  const bool live = context.host_service != nullptr;
  if (app.asset_source() == nullptr) app.set_asset_source(history_icon_assets());
  WindowOptions options;
  options.default_size = {context.window.width, context.window.height};
  options.min_size = {300, 250};
  options.titlebar = false;
  options.show = !live;
  options.focus = !live && !context.options.no_focus;
  WeakEntity<ClipboardPreview> history;
  Window& window = app.open_window<ClipboardPreview>(options, [&](Window& w, App& a) {
    if (live) {
      // "MinimizeToTray" until the host keeps the close behaviour: the close
      // button hides the window.
      auto windows = io.windows;
      w.on_should_close([windows](Window& closing, App&) {
        if (windows) windows->show_window(closing.native_handle(), platform::kSwHide);
        return false;
      });
    }
    w.set_title(std::string(kLiveTitle));
    app::record_startup_phase("drav.preview.construct");
    auto tokens = parse_design_tokens(builtin_design_tokens_document());
    HistoryViewOptions view_options;
    view_options.dark = context.options.dark_theme;
    view_options.category_key = context.options.category;
    view_options.initial_query = context.options.query;
    view_options.no_focus = context.options.no_focus;
    view_options.snapshot = context.options.snapshot;
    view_options.launch_started_at = context.started_at;
    auto view = new_history_view(a, w, tokens ? std::move(*tokens) : DesignTokens{}, history_source(context),
                                 view_options);
    history = view.downgrade();
    app::record_startup_phase("drav.preview.ready");
    return view;
  });
  app::record_startup_phase("drav.root_window.ready");
  if (live && !context.options.background && io.windows) show_root(window, *io.windows);
  if (live) follow_ui_language(app, context.host_service, io.system, effective_ui_language(system_langid(io.system)));
  if (auto* native = dynamic_cast<app::NativeHost*>(context.host_service.get())) {
    follow_history_events(app, std::make_shared<BroadcastReceiver<app::NativeHostEvent>>(native->subscribe_host_events()),
                          history);
  }

  app.on_window_closed([](App& a, WindowId) {
    if (a.windows().empty() && !a.quitting()) exit_application(a, "Exit requested after the last DRAV window closed");
  }).detach();

  if (context.options.exit_after_ms || context.options.report_path) {
    auto task = std::make_shared<QaReport>(
        QaReport{context.options.exit_after_ms, context.options.report_path, context.started_at, io.fs});
    qa_report_pass(app, task);
  }
  return window;
}

}  // namespace vantrell::ui
