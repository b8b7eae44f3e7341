#include "app/process_main.h"

#include <exception>

#include "app/diagnostics_logger.h"
#include "app/failure_reports.h"
#include "app/instance_guard.h"
#include "app/interactive_launch.h"
#include "app/native_fault_handler.h"
#include "app/startup_diagnostics.h"
#include "core/base/clock.h"
#include "core/base/failure_hook.h"
#include "core/base/ui_language.h"
#include "core/host/restart_handoff.h"
#include "core/settings/api_port.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/system_facts.h"

namespace vantrell::app {

namespace {

// The tray's view of a host that has no window services yet.
class PlainTrayHost final : public TrayHost {
 public:
  std::uint8_t current_ui_language() override { return ui_language_preference(); }
  bool tray_icon_preference() override { return true; }
  void show_clipboard_window() override {}
  std::optional<std::string> show_tray_menu(platform::Hwnd) override { return std::nullopt; }
};

// Until the host exists, the shell itself holds the single instance so that
// a second start hands over and ends as it will with the host.
class InstanceOnlyService final : public NativeHostService {
 public:
  InstanceOnlyService(InstanceGuard guard, bool test_instance)
      : guard_(std::move(guard)), test_instance_(test_instance) {}
  bool test_instance() const override { return test_instance_; }
  void shutdown() override {}

 private:
  InstanceGuard guard_;
  bool test_instance_;
};

std::optional<std::string> environment_value(platform::Desktop& desktop, std::string_view name) {
  if (!desktop.system) return std::nullopt;
  return desktop.system->environment().get(name);
}

std::expected<std::shared_ptr<NativeHostService>, std::string> hold_single_instance(ProcessIo& io,
                                                                                    const NativeHostOptions& options) {
  const bool isolated = options.test_instance || options.headless;
  const std::string identifier = instance_identifier(isolated ? options.data_root : std::nullopt);
  InstanceRequest request;
  request.current_directory = io.desktop.fs ? io.desktop.fs->current_directory() : std::string();
  request.arguments = io.arguments;
  auto guard = acquire_single_instance(*io.desktop.single_instance, identifier, !options.headless,
                                       options.background, request);
  if (!guard) return std::unexpected(guard.error());
  return std::make_shared<InstanceOnlyService>(std::move(*guard), isolated);
}

}  // namespace

Status run_desktop_app(ProcessIo& io) {
  LaunchContext context;
  context.started_at = io.clock.steady_now();
  record_startup_phase("options.parse");
  std::span<const std::string> arguments(io.arguments);
  if (!arguments.empty()) arguments = arguments.subspan(1);
  ParseOutcome outcome = parse_startup_options(arguments);
  if (auto* error = std::get_if<ParseError>(&outcome)) return fail(Error::other(error->message));
  if (std::holds_alternative<HelpRequested>(outcome)) {
    io.out(kHelpText);
    return {};
  }
  context.options = std::get<StartupOptions>(std::move(outcome));
  StartupOptions& options = context.options;

  // Host paths given on the command line become Windows paths here, once.
  for (std::optional<std::string>* path : {&options.data_root, &options.report_path}) {
    if (*path && !(*path)->empty() && (*path)->front() == '/' && io.desktop.fs) {
      if (auto windows = io.desktop.fs->windows_path_of_host(**path)) *path = *windows;
    }
  }

  if (!options.fixture) {
    record_startup_phase("restart.wait_predecessor");
    if (io.desktop.processes && io.desktop.shell && io.desktop.fs && io.desktop.system) {
      RestartHandoffIo handoff{*io.desktop.processes, *io.desktop.shell, *io.desktop.fs,
                               io.desktop.system->environment(), io.arguments};
      if (auto waited = wait_for_restart_parent(handoff); !waited) return fail(Error::other(waited.error().message));
    }
  }
  if (!options.api_port_given && io.desktop.system) {
    options.api_port = api_port_from_environment(io.desktop.system->environment());
  }

  record_startup_phase("design_assets.parse");
  if (options.width) context.window.width = *options.width;
  if (options.height) context.window.height = *options.height;

  if (options.fixture) return fail(Error::other("The design preview is not built yet."));

  record_startup_phase("native_host.open");
  if (!options.fixture) {
    NativeHostOptions host_options;
    host_options.data_root = options.data_root;
    host_options.api_port = options.api_port;
    host_options.headless = options.headless;
    host_options.background = options.background;
    host_options.test_instance = options.test_instance;
    host_options.shared_services = !options.test_instance && !options.headless;
    auto opened = io.services.open_native_host ? io.services.open_native_host(host_options)
                                               : hold_single_instance(io, host_options);
    if (!opened) {
      if (opened.error().starts_with("EXISTING_INSTANCE:")) {
        io.out(opened.error() + "\n");
        return {};
      }
      return fail(Error::other(opened.error()));
    }
    context.host_service = std::move(*opened);
  }

  record_startup_phase("native_host.ready");
  // Live mode takes the UI language from the host.
  if (context.host_service) {
    apply_ui_language_preference(context.host_service->current_ui_language(),
                                 io.desktop.system ? io.desktop.system->ui_language() : 0);
  }
  record_startup_phase("tray.start");
  std::unique_ptr<TrayHandle> tray;
  if (context.host_service && !context.host_service->test_instance() && io.desktop.windows && io.desktop.messages &&
      io.desktop.tray) {
    std::shared_ptr<TrayHost> tray_host = io.services.tray_host ? io.services.tray_host(*context.host_service)
                                                                : std::make_shared<PlainTrayHost>();
    auto started = start_tray_thread(std::move(tray_host), TrayIo{io.desktop.windows, io.desktop.messages,
                                                                  io.desktop.tray, io.desktop.system, io.err});
    if (!started) {
      context.host_service->shutdown();
      return fail(Error::other(started.error()));
    }
    tray = std::move(*started);
  }
  record_startup_phase("drav.application.create");
  Status ran = io.services.run_application ? io.services.run_application(context) : Status{};

  record_startup_phase("native_host.shutdown");
  if (context.host_service) {
    context.host_service->shutdown();
    context.host_service.reset();
  }
  tray.reset();
  return ran;
}

int process_main(ProcessIo& io) {
  std::span<const std::string> arguments(io.arguments);
  if (!arguments.empty()) arguments = arguments.subspan(1);
  const bool interactive = decide_interactive_launch(arguments);
  const auto local_app_data = environment_value(io.desktop, "LOCALAPPDATA");
  if (interactive) {
    if (io.desktop.fs) open_startup_diagnostics({*io.desktop.fs, io.clock, io.pid, local_app_data, nullptr});
    set_failure_dialogs(io.desktop.dialogs);
    install_internal_failure_hook(diagnostics_dir(local_app_data));
    install_native_exception_filter();
  }
  install_diagnostics_logger();

  Status ran;
  try {
    ran = run_desktop_app(io);
  } catch (const std::exception& e) {
    report_internal_failure({e.what(), std::source_location::current()});
    io.err(std::string("Vantrell DRAV: panicked: ") + e.what() + "\n");
    return kExitPanic;
  } catch (...) {
    report_internal_failure({"unknown exception", std::source_location::current()});
    io.err("Vantrell DRAV: panicked\n");
    return kExitPanic;
  }
  if (!ran) {
    io.err("Vantrell DRAV: " + ran.error().message + "\n");
    report_run_error(ran.error().message, diagnostics_dir(local_app_data));
    return kExitFailure;
  }
  record_run_completed();
  return kExitSuccess;
}

}  // namespace vantrell::app
