#include "app/native_host_service.h"

#include <atomic>

#include "app/host_api.h"
#include "app/host_assembly.h"
#include "app/instance_guard.h"
#include "app/maintenance_loop.h"
#include "core/requests/history_clear.h"
#include "app/native_host_checks.h"
#include "app/native_host_log.h"
#include "app/runtime_stop.h"
#include "app/window_tray_host.h"
#include "core/base/log.h"
#include "core/config/data_location.h"
#include "core/config/data_paths.h"
#include "core/host/history_retention.h"
#include "core/host_helpers/pin_tools.h"
#include "core/host_helpers/service_wakeup.h"
#include "core/host/open_host.h"
#include "core/host/host_events.h"
#include "core/host/runtime_modes.h"
#include "core/host/host_lifecycle.h"
#include "core/paste/host/input_routing_tick.h"
#include "core/pipe_rpc/tovrask_link.h"
#include "core/windows/host/window_state_writer.h"
#include "http/serve_loopback_http.h"
#include "platform/processes.h"
#include "platform/system_facts.h"

namespace vantrell::app {

namespace {

using StartResult = std::expected<std::shared_ptr<NativeHost>, std::string>;

// Members are destroyed in reverse order: the instance guard goes last, so
// the lock is held until everything else is gone.
class NativeHostRecord final : public NativeHost {
 public:
  InstanceGuard instance_guard;
  Host host;
  UiEventSender ui_events;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<http::ApiServer> api_server;
  std::shared_ptr<std::atomic<bool>> stop_tasks = std::make_shared<std::atomic<bool>>(false);
  Clock* clock = nullptr;
  bool is_test_instance = false;
  std::uint16_t port = 0;
  std::atomic<bool> shutting_down{false};

  ~NativeHostRecord() override { shutdown(); }

  bool test_instance() const override { return is_test_instance; }
  std::uint16_t api_port() const override { return port; }
  const Host& core_host() const override { return host; }
  BroadcastReceiver<NativeHostEvent> subscribe_host_events() override { return ui_events.subscribe(); }
  std::shared_ptr<TrayHost> tray_host() override { return window_tray_host(host); }

  void shutdown() override {
    if (shutting_down.exchange(true)) return;
    if (host.shared) {
      auto state = lock_host_state(*host.shared);
      state->clipboard_visible = false;
    }
    // The service tasks: the loops see their flag, the API closes its
    // connections.
    stop_tasks->store(true);
    if (host.cells) host.cells->maintenance_notifier.notify();
    if (api_server) api_server->stop();
    // The pipe link: stop signal, ready flag, every plug-in connection.
    if (host.cells) stop_tovrask_link(host.cells->tovrask_link);
    // The final window state, then the history's exit flush.
    if (host.shared) save_final_window_state(host);
    if (!stop_runtime_within(std::move(runtime), *clock, kRuntimeStopLimit)) {
      log::target(kServiceTarget).warn("Native runtime work still running after shutdown was abandoned");
    }
    api_server.reset();
    // The file sink keeps a buffer and is never destroyed.
    log::flush();
  }
};

bool is_absolute_windows_path(std::string_view path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':' &&
                     (path[2] == '\\' || path[2] == '/');
  const bool network = path.starts_with("\\\\");
  return drive || network;
}

std::string data_root_error_text(const Error& error) {
  if (error.kind == ErrorKind::Io) return "io: " + error.message;
  return error.message;
}

}  // namespace

StartResult start_native_host(const NativeHostIo& io, NativeHostOptions options) {
  const platform::Desktop& desktop = *io.desktop;
  Clock& clock = io.clock ? *io.clock : system_clock();
  platform::FileSystem& fs = *desktop.fs;
  platform::Environment& environment = desktop.system->environment();

  if (options.core_copy_acceptance) {
    return std::unexpected("Core-copy acceptance requires the private native-acceptance build.");
  }
  options.test_instance = options.test_instance || options.headless;
  if (options.test_instance) {
    if (!options.data_root) return std::unexpected("An isolated/headless native host requires an explicit data root.");
    auto resolved = resolve_isolated_data_root(fs, isolated_test_parent(fs, environment), *options.data_root);
    if (!resolved) return std::unexpected(resolved.error());
    options.data_root = *resolved;
    options.shared_services = false;
  } else if (is_headless_mode(environment)) {
    return std::unexpected("A headless process must use explicit isolated native-host options.");
  }
  if (auto port = check_reserved_port(options.api_port, options.test_instance); !port) {
    return std::unexpected(port.error());
  }

  auto record = std::make_shared<NativeHostRecord>();
  record->clock = &clock;
  record->is_test_instance = options.test_instance;
  // A failed start releases what it took; nothing of it ran yet.
  record->shutting_down = true;

  InstanceRequest request;
  request.current_directory = fs.current_directory();
  request.arguments = io.arguments;
  const std::string identifier = instance_identifier(options.test_instance ? options.data_root : std::nullopt);
  auto guard = acquire_single_instance(*desktop.single_instance, identifier, !options.headless, options.background,
                                       request);
  if (!guard) return std::unexpected(guard.error());
  record->instance_guard = std::move(*guard);

  DataPaths paths;
  if (!options.data_root) {
    auto resolved = resolve_startup_data_root({fs, *desktop.system, *desktop.processes, clock});
    if (!resolved) return std::unexpected(resolved.error().message);
    paths = *resolved;
  } else {
    if (!is_absolute_windows_path(*options.data_root)) {
      return std::unexpected("The native host data root must be absolute.");
    }
    paths = data_paths_from_root(*options.data_root);
  }

  auto listener = options.api_port == 0 || options.test_instance ? http::bind_loopback_port(options.api_port)
                                                                  : http::find_loopback_port(options.api_port);
  if (!listener) return std::unexpected(listener.error().message);
  record->port = listener->port();

  if (options.test_instance) (void)environment.set("VANTRELL_DRAV_ISOLATED", "1");
  (void)environment.set("VANTRELL_UI_RENDERER", "drav");
  if (options.headless) set_headless_flag();

  if (auto created = ensure_data_folders(fs, paths); !created) return std::unexpected(data_root_error_text(created.error()));
  auto logs = fs.host_path(paths.logs);
  const auto no_color = environment.get("NO_COLOR");
  const NativeHostLogInputs log_inputs{logs ? *logs : paths.logs, environment.get(kLogFilterVariable),
                                      no_color.has_value() && !no_color->empty()};
  if (io.init_log) {
    io.init_log(log_inputs);
  } else {
    init_native_host_log(log_inputs);
  }

  record->runtime = std::make_unique<Runtime>(
      RuntimeOptions{kNativeRuntimeWorkers, RuntimeOptions{}.blocking_threads, std::string(kNativeRuntimeThreadName)});

  HostOpenInputs inputs;
  inputs.desktop = io.desktop;
  inputs.clock = &clock;
  inputs.paths = paths;
  inputs.api_port = record->port;
  inputs.process_arguments = io.arguments;
  if (io.registrations) inputs.registrations = io.registrations();
  auto host = open_host(std::move(inputs));
  if (!host) {
    (void)stop_runtime_within(std::move(record->runtime), clock, kRuntimeStopLimit);
    return std::unexpected(host.error());
  }
  record->host = std::move(*host);
  {
    auto state = lock_host_state(*record->host.shared);
    state->clipboard_visible = false;
  }
  if (options.shared_services) {
    if (auto served = start_shared_tovrask_rpc(record->host); !served) {
      (void)stop_runtime_within(std::move(record->runtime), clock, kRuntimeStopLimit);
      return std::unexpected("Native Verb RPC startup failed: " + served.error());
    }
  }

  // The event hub and the UI channel; the bridge subscribes before the pump
  // can publish anything.
  http::HostEventSender hub = http::new_host_event_channel(clock);
  auto [ui_sender, first_receiver] = make_broadcast<NativeHostEvent>(kUiEventChannelCapacity, clock);
  { auto dropped = std::move(first_receiver); }
  record->ui_events = ui_sender;
  record->shutting_down = false;

  Runtime& runtime = *record->runtime;
  runtime.post_blocking([subscription = hub.subscribe(), ui = ui_sender, stop = record->stop_tasks]() mutable {
    forward_host_events(std::move(subscription), std::move(ui), std::move(stop));
  });
  http::ApiState state{make_host_api(clone_host_handle(record->host)), hub};
  record->api_server = http::serve_loopback_http(runtime, state, std::move(*listener), [ui = ui_sender](std::string error) mutable {
    json::Object data;
    data.push_back("service", "http");
    data.push_back("error", std::move(error));
    (void)ui.send(NativeHostEvent{"nativeServiceError", std::move(data)});
  });
  runtime.post_blocking([state, ready = host_event_wakeup(record->host),
                         activations = std::move(record->instance_guard.activations),
                         stop = record->stop_tasks]() mutable {
    run_host_event_pump(std::move(state), std::move(ready), std::move(activations), PumpActions{}, std::move(stop));
  });
  // The host's due jobs are bound here as its subsystems provide them.
  // The loop holds the host weakly, so that it never keeps a closing host
  // alive.
  auto weak_host = [shared = std::weak_ptr(record->host.shared), cells = std::weak_ptr(record->host.cells)] {
    std::optional<Host> host;
    auto locked_shared = shared.lock();
    auto locked_cells = cells.lock();
    if (locked_shared && locked_cells) {
      host.emplace();
      host->shared = std::move(locked_shared);
      host->cells = std::move(locked_cells);
    }
    return host;
  };
  // The saved window states are due on their own; the earlier of the two
  // deadlines wakes the loop.
  std::shared_ptr<WindowStateWriter> writer = window_state_writer(record->host);
  MaintenanceWork work;
  work.next_delay = [weak_host, writer]() -> std::optional<Nanos> {
    auto host = weak_host();
    if (!host) return std::nullopt;
    ServiceWakeupSources sources;
    if (writer) {
      sources.window_state_queue = [writer] {
        const std::optional<SteadyTime> due = next_window_state_due(*writer);
        return WakeupCellProbe{false, due.has_value(), due};
      };
    }
    return next_service_wakeup(*host, sources);
  };
  work.run_due = [weak_host, writer] {
    if (auto host = weak_host()) {
      (void)commit_due_pending_clear(*host);
      run_history_retention(*host, false);
    }
    if (writer) flush_due_window_states(*writer);
  };
  runtime.post_blocking([cells = record->host.cells, clock = &clock, work = std::move(work),
                         stop = record->stop_tasks]() mutable {
    run_host_maintenance_loop(cells->maintenance_notifier, *clock, std::move(work), std::move(stop));
  });
  // The input routing tick, whenever the hooks leave work for it.
  QuickPasteServices quick_paste = program_quick_paste_services();
  quick_paste.pin_tools_available = [desktop = record->host.shared->desktop, clock = &clock] {
    const DesktopIo io{*desktop, *clock, [desktop] { return is_headless_mode(desktop->system->environment()); }};
    return pin_tools_available(io);
  };
  set_quick_paste_services(record->host, std::move(quick_paste));
  runtime.post_blocking([host = clone_host_handle(record->host), stop = record->stop_tasks]() mutable {
    run_input_routing_loop(host, std::move(stop));
  });
  return record;
}

}  // namespace vantrell::app
