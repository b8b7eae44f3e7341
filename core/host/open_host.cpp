#include "core/host/open_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/capture/item_rich_edit_reader.h"
#include "core/config/config_readers.h"
#include "core/config/extra_settings.h"
#include "core/config/ui_language.h"
#include "core/host/data_root_diagnostics.h"
#include "core/clipboard_formats/clip_filter.h"
#include "core/host/host_events.h"
#include "core/host/host_helpers.h"
#include "core/host/host_reports.h"
#include "core/host/host_sessions.h"
#include "core/host/process_filter_store.h"
#include "core/host/lan_outbox.h"
#include "core/host/runtime_modes.h"
#include "core/host/startup.h"
#include "core/host/thumbnail_warmup.h"
#include "core/settings/clip_config_loader.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/storage_core/resources/storage_layout_readiness.h"
#include "core/store/document_mode.h"
#include "core/store/history_changes.h"
#include "core/store/store_connection.h"
#include "platform/fs.h"
#include "platform/system_facts.h"
#include "platform/temp_file.h"

namespace vantrell {
namespace {

constexpr std::string_view kHostTarget = "vantrell_core::host";

log::Logger& host_log() { return log::target(kHostTarget); }

std::int64_t elapsed_ms(Clock& clock, SteadyTime since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady_now() - since).count();
}

// Steps 3 to 6 of the database check; nothing when the file may be built on.
std::optional<std::string> check_database_file(platform::FileSystem& fs, const std::string& path) {
  auto info = fs.info(path);
  if (!info) {
    const std::uint32_t code = info.error().code;
    if (code == platform::kErrorFileNotFound || code == platform::kErrorPathNotFound) return std::nullopt;
    return "数据库启动检查失败 [metadata] " + path + ": " + info.error().text();
  }
  auto host_path = fs.host_path(path);
  if (!host_path) return startup_database_error_text(path, "open", {host_path.error().text(), {}});
  auto connection = SqlConnection::open(*host_path, kSqlOpenReadWrite | kSqlOpenNoMutex);
  if (!connection) return startup_database_error_text(path, "open", {connection.error().message, {}});
  if (auto timeout = connection->set_busy_timeout(kStoreBusyTimeoutMs); !timeout) {
    return startup_database_error_text(path, "busy_timeout", last_sqlite_failure(*connection));
  }
  auto newer = detect_newer_storage_layout(*connection);
  if (!newer) return startup_database_error_text(path, "schema", newer.error());
  if (*newer) return std::string(kStorageLayoutNotReadyMessage);
  return std::nullopt;
}

// The main window's first size from its saved state.
std::pair<double, double> main_window_size(const HostServices& services) {
  if (!services.saved_window_state) return {420, 760};
  auto saved = services.saved_window_state(kMainWindowStateName);
  if (!saved) return {420, 760};
  auto usable = [](double w, double h) { return std::isfinite(w) && std::isfinite(h) && w >= 120 && h >= 80; };
  if (usable(saved->width, saved->height)) return {saved->width, saved->height};
  if (saved->normal_size && usable(saved->normal_size->first, saved->normal_size->second)) return *saved->normal_size;
  return {420, 760};
}

// Construction's own bookkeeping: the pieces by step, the runtime that
// stops what was started when construction fails.
class Construction {
 public:
  explicit Construction(HostOpenInputs& inputs)
      : in_(inputs), clock_(inputs.clock ? *inputs.clock : system_clock()), fs_(*inputs.desktop->fs) {}

  HostOpenResult run();

 private:
  Status run_pieces(HostStep step, HostStepContext& context);
  HostStepContext context();
  std::string fail_after_start(std::string message) {
    runtime_->stop();
    return message;
  }

  HostOpenInputs& in_;
  Clock& clock_;
  platform::FileSystem& fs_;
  std::shared_ptr<HostRuntime> runtime_ = std::make_shared<HostRuntime>();
  StartupConfig config_;
  HostStateParts parts_;
  bool headless_ = false;
  bool isolated_ = false;
  bool use_win_v_ = false;
  std::optional<SharedHistoryStore> store_;
  std::optional<HostEventSink> sink_;
  std::optional<Host> host_;
};

HostStepContext Construction::context() {
  HostStepContext context{in_.paths, *in_.desktop, clock_, config_, parts_, false, false, false, nullptr, nullptr, nullptr, {}};
  context.headless = headless_;
  context.isolated = isolated_;
  context.use_win_v_shortcut = use_win_v_;
  context.store = store_ ? &*store_ : nullptr;
  context.sink = sink_ ? &*sink_ : nullptr;
  context.host = host_ ? &*host_ : nullptr;
  context.on_stop = [runtime = runtime_](std::function<void()> action) { runtime->on_stop(std::move(action)); };
  return context;
}

Status Construction::run_pieces(HostStep step, HostStepContext& context) {
  bool any = false;
  for (const RegisteredPiece& piece : in_.registrations.pieces) {
    if (piece.step != step || !piece.run) continue;
    any = true;
    if (auto ran = piece.run(context); !ran) return ran;
  }
  if (!any) host_log().debug("No {} registered", host_step_name(step));
  return {};
}

HostOpenResult Construction::run() {
  const SteadyTime started = clock_.steady_now();
  const DataPaths& paths = in_.paths;
  const ConfigIo io{fs_, clock_};
  const platform::Environment& environment = in_.desktop->system->environment();

  if (!is_own_data_root(paths)) return std::unexpected(std::string(kOtherBackendDataRootMessage));
  if (auto folders = ensure_data_folders(fs_, paths); !folders) return std::unexpected(folders.error().to_string());
  const auto [width, height] = main_window_size(in_.registrations.services);

  if (!in_.registrations.filter_rules.default_items) {
    in_.registrations.filter_rules.default_items = default_clip_filter_items;
  }
  auto config = load_startup_config(io, paths.configs, in_.registrations.filter_rules);
  if (!config) return std::unexpected(config.error().to_string());
  config_ = std::move(*config);

  auto opened = open_history_store(fs_, clock_, paths.database);
  if (!opened) return std::unexpected(store_open_error_text(paths.database, opened.error()));
  isolated_ = opened->newer_layout != nullptr;
  const bool document_mode = is_document_mode(*opened);
  store_.emplace(std::move(*opened));
  headless_ = is_headless_mode(environment);

  // The favourites drag journal of an interrupted drag.
  if (fs_.exists(join_windows_path(paths.root, kFavoriteDragJournalFile))) {
    bool read_only = false;
    {
      auto locked = store_->lock();
      if (auto built = build_history_projection(*locked); !built) return std::unexpected(built.error().to_string());
      auto report = list_document_errors(*locked);
      if (!report) return std::unexpected(report.error().to_string());
      read_only = report->read_only;
    }
    if (read_only) {
      host_log().warn("Favorite journal recovery deferred while document storage is protected read-only");
    } else {
      HostStepContext step = context();
      if (auto recovered = run_pieces(HostStep::FavoriteJournalRecovery, step); !recovered) {
        return std::unexpected(recovered.error().to_string());
      }
    }
  }

  // The history projection: in the background when the history fits the
  // limit, else now, raising the limit in memory.
  bool background = false;
  {
    auto locked = store_->lock();
    if (document_mode) {
      auto rows = count_stored_history_rows(*locked);
      if (!rows) return std::unexpected(rows.error().to_string());
      background = *rows <= config_.clip.max_item_size;
    }
    if (!background) {
      if (auto built = build_history_projection(*locked); !built) return std::unexpected(built.error().to_string());
      if (document_mode || isolated_) {
        auto counts = count_history_items(*locked);
        if (!counts) return std::unexpected(counts.error().to_string());
        config_.clip.max_item_size = std::max(config_.clip.max_item_size, counts->unpinned);
      }
    }
  }
  if (background) {
    auto [sender, receiver] = make_oneshot<bool>(clock_);
    try {
      std::thread thread = spawn_named_thread(
          "history-projection", [store = *store_, sender = std::move(sender), &clock = clock_]() mutable {
            auto locked = store.lock();
            (void)sender.send(true);
            const SteadyTime begun = clock.steady_now();
            if (auto built = build_history_projection(*locked); built) {
              host_log().info("History projection ready elapsed_ms={}", elapsed_ms(clock, begun));
            } else {
              host_log().error("History projection failed error={}", built.error().to_string());
            }
          });
      runtime_->adopt(std::move(thread));
    } catch (const std::exception& error) {
      return std::unexpected(fail_after_start(error.what()));
    }
    if (!receiver.recv()) return std::unexpected(fail_after_start(std::string(kProjectionStoppedMessage)));
  }

  write_back_clip_config(io, paths.configs, config_.clip);

  // The capture settings cells and the event sink.
  CaptureSettingsCells capture;
  capture.clip_monitor_on->store(config_.clip.clip_monitor_on);
  capture.allow_duplicate_copy->store(config_.clip.allow_duplicate_copy);
  capture.ignore_white_space->store(config_.clip.ignore_white_space);
  capture.collect_steps->store(config_.clip.collect_tovrask_steps);
  capture.black_list->set(config_.clip.black_list);
  capture.text_process_expression->set(config_.clip.text_process_expression);
  sink_.emplace(new_host_event_sink(clock_));

  {
    HostStepContext step = context();
    if (auto menu = run_pieces(HostStep::FileMenu, step); !menu) {
      return std::unexpected(fail_after_start(menu.error().to_string()));
    }
    // The text-action piece loads the rules; a rule file it cannot use does
    // not stop the host.
    if (auto loaded = run_pieces(HostStep::TextActions, step); !loaded) {
      return std::unexpected(fail_after_start(loaded.error().to_string()));
    }
  }

  // Thumbnail warm-up: once per process, not headless, with the window
  // thumbnail cache's refresh when one is registered.
  if (const auto& refresh = in_.registrations.services.refresh_window_thumbnail; refresh && !headless_) {
    std::shared_ptr<const platform::Environment> environment(in_.desktop->system, &in_.desktop->system->environment());
    (void)start_thumbnail_warmup(in_.desktop->windows, std::move(environment), system_clock(), refresh);
  } else if (!refresh) {
    host_log().debug("No thumbnail refresh is registered; no warm-up");
  }

  std::shared_ptr<ClipboardMonitorHandle> monitor;
  if (!isolated_) {
    if (!headless_) {
      CapturePersistInputs persist{*store_, *sink_, capture, &clock_, in_.registrations.item_services};
      complete_item_services(persist.item_services, fs_);
      DesktopIo desktop_io{*in_.desktop, clock_, [&environment] { return is_headless_mode(environment); }};
      monitor = spawn_clipboard_monitor(
          ClipboardMonitorInputs{paths.root, desktop_io, std::move(persist), in_.registrations.services.evaluate_expression});
      runtime_->on_stop([monitor] {
        stop_clipboard_monitor(*monitor);
        wait_for_clipboard_monitor_end(*monitor);
      });
    }
    HostStepContext step = context();
    if (!headless_) {
      if (auto s = run_pieces(HostStep::ExplorerRecorder, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
      if (auto s = run_pieces(HostStep::ThumbnailWorker, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
    }
    if (auto s = run_pieces(HostStep::RecentFiles, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
  }
  host_log().info("Host storage and monitors initialized elapsed_ms={}", elapsed_ms(clock_, started));

  {
    const SteadyTime lan_started = clock_.steady_now();
    HostStepContext step = context();
    if (auto s = run_pieces(HostStep::LanIdentity, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
    host_log().info("LAN identity initialized elapsed_ms={}", elapsed_ms(clock_, lan_started));
    if (auto s = run_pieces(HostStep::LanSettings, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
    if (auto s = run_pieces(HostStep::ClipboardSync, step); !s) return std::unexpected(fail_after_start(s.error().to_string()));
  }

  // The shared state.
  for (const HostStatePartFactory& factory : in_.registrations.state_parts) {
    if (!parts_.contains(factory.type) && factory.create) parts_.put_erased(factory.type, factory.create());
  }
  HostState state(*store_);
  state.paths = paths;
  state.data_location = in_.data_location ? *in_.data_location
                                          : in_.desktop->processes
                                                ? data_location_from_environment(*in_.desktop->system, *in_.desktop->processes)
                                                : DataLocationContext{};
  state.max_item_size = config_.clip.max_item_size;
  state.config = std::move(config_);
  state.main_window_width = width;
  state.main_window_height = height;
  state.sink = *sink_;
  state.capture_settings = capture;
  state.clipboard_monitor = monitor;
  json::Object navigation;
  navigation.push_back("pages", json::Value(json::Array{}));
  state.navigation = json::Value(std::move(navigation));
  state.data_root_description = isolated_ ? paths.root : std::string();
  state.headless_at_start = headless_;
  state.isolated_candidate = isolated_;
  state.constructed_at = started;
  state.last_retention_run = started;
  state.parts = std::move(parts_);

  auto [outbox_sender, outbox_receiver] = make_channel<LanOutboxSignal>(clock_);
  add_host_report_handlers(in_.registrations.services);
  add_host_session_handlers(in_.registrations.services);
  add_process_filter_preset_handlers(in_.registrations.services);
  auto shared = std::make_shared<HostShared>(in_.desktop, clock_, in_.registrations.services, std::move(state), runtime_);
  auto cells = std::make_shared<HostCells>();
  cells->process_arguments = in_.process_arguments;
  host_.emplace(Host{shared, std::move(cells), in_.api_port, false, std::move(outbox_sender)});
  // The outbox channel is closed when the host stops, so that its worker ends.
  runtime_->on_stop([closer = host_->sender]() mutable { closer.close(); });
  const Host& host = *host_;

  {
    HostStepContext step = context();
    if (!isolated_) {
      (void)run_pieces(HostStep::LowLevelHooks, step);
      (void)run_pieces(HostStep::HotkeyListener, step);
      {
        // Read under the host lock; the takeover itself runs after release.
        auto locked = lock_host_state(*shared);
        use_win_v_ = locked->config.clip.use_win_v_shortcut;
      }
      step.use_win_v_shortcut = use_win_v_;
      (void)run_pieces(HostStep::WinVTakeover, step);
    }
    (void)run_pieces(HostStep::HotkeySettings, step);
    (void)run_pieces(HostStep::SinkObservers, step);
  }
  // Every stored capture marks the history changed for the clean-up, then
  // runs the registered post-capture step; weak, like the slot below.
  set_record_captured_observer(*sink_, [weak = std::weak_ptr<HostShared>(shared),
                                        cells = std::weak_ptr<HostCells>(host_->cells),
                                        port = in_.api_port](ClipRecord record) {
    auto current = upgrade_host(weak, cells, port);
    if (!current) return;
    notify_history_changed(*current);
    if (current->shared->services.on_clip_captured) current->shared->services.on_clip_captured(*current, record);
  });
  // The persist-failure slot; a weak reference, so the sink never keeps the
  // host alive.
  set_persist_failure_handler(*sink_, [weak = std::weak_ptr<HostShared>(shared),
                                       cells = std::weak_ptr<HostCells>(host_->cells), port = in_.api_port] {
    if (auto current = upgrade_host(weak, cells, port)) notify_clipboard_save_failure(*current);
  });

  if (!isolated_) {
    start_lan_outbox_worker(host, std::move(outbox_receiver), in_.registrations.lan_outbox_pass);
    HostStepContext step = context();
    (void)run_pieces(HostStep::DeviceSync, step);
    if (!headless_) (void)run_pieces(HostStep::DeviceKindProbe, step);
    bool launch_at_startup = false;
    {
      auto locked = lock_host_state(*shared);
      launch_at_startup = locked->config.global.global.launch_at_startup;
    }
    const platform::Desktop& desktop = *in_.desktop;
    if (desktop.registry && desktop.processes) {
      StartupRegistrationIo startup_io{*desktop.registry, *desktop.processes, desktop.system->environment(),
                                       [&environment] { return is_headless_mode(environment); }};
      sync_startup_registration(startup_io, launch_at_startup);
    }
  } else {
    Receiver<LanOutboxSignal> dropped = std::move(outbox_receiver);
  }

  notify_history_changed(host);

  if (background) {
    try {
      std::thread notice = spawn_named_thread("database-recovery-notice",
                                              [handle = clone_host_handle(host)] { show_database_recovery_notice(handle); });
      notice.detach();
    } catch (const std::exception& error) {
      host_log().warn("Could not start database recovery notification worker error={}", error.what());
      show_database_recovery_notice(host);
    }
  } else {
    show_database_recovery_notice(host);
  }

  host_log().info("Host core initialized elapsed_ms={}", elapsed_ms(clock_, started));
  return std::move(*host_);
}

}  // namespace

std::string_view host_step_name(HostStep step) {
  switch (step) {
    case HostStep::FavoriteJournalRecovery: return "favourites journal recovery";
    case HostStep::FileMenu: return "file menu";
    case HostStep::TextActions: return "text actions";
    case HostStep::ExplorerRecorder: return "Explorer recorder";
    case HostStep::ThumbnailWorker: return "thumbnail worker";
    case HostStep::RecentFiles: return "recent-files reader";
    case HostStep::LanIdentity: return "LAN identity";
    case HostStep::LanSettings: return "LAN settings";
    case HostStep::ClipboardSync: return "clipboard sync";
    case HostStep::LowLevelHooks: return "low-level hooks";
    case HostStep::HotkeyListener: return "hotkey listener";
    case HostStep::WinVTakeover: return "Win+V takeover";
    case HostStep::HotkeySettings: return "hotkey settings";
    case HostStep::SinkObservers: return "sink observers";
    case HostStep::DeviceSync: return "device sync";
    case HostStep::DeviceKindProbe: return "device-kind probe";
  }
  return "piece";
}

HostOpenResult open_host(HostOpenInputs inputs) {
  if (!inputs.desktop || !inputs.desktop->fs || !inputs.desktop->system) {
    return std::unexpected(std::string("io: the host needs a file system and system facts"));
  }
  if (!is_own_data_root(inputs.paths)) return std::unexpected(std::string(kOtherBackendDataRootMessage));
  if (auto clip = load_clip_config(*inputs.desktop->fs, inputs.paths.configs); !clip) {
    return std::unexpected(clip.error().to_string());
  }
  if (auto refused = check_database_file(*inputs.desktop->fs, inputs.paths.database)) return std::unexpected(*refused);
  return init_host(std::move(inputs));
}

HostOpenResult init_host(HostOpenInputs inputs) {
  Construction construction(inputs);
  return construction.run();
}

std::optional<Host> upgrade_host(const std::weak_ptr<HostShared>& shared, const std::weak_ptr<HostCells>& cells,
                                 std::uint16_t api_port) {
  auto strong = shared.lock();
  auto strong_cells = cells.lock();
  if (!strong || !strong_cells) return std::nullopt;
  return Host{std::move(strong), std::move(strong_cells), api_port, false, {}};
}

void notify_history_changed(const Host& host) {
  {
    auto state = lock_host_state(*host.shared);
    state->history_changed = true;
  }
  host.cells->maintenance_notifier.notify();
}

void show_database_recovery_notice(const Host& host) {
  Result<DocumentRecoveryReport> report = [&] {
    SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    return list_document_errors(*locked);
  }();
  if (report && !report->read_only) return;
  if (!report) {
    host_log().error("Database document projection did not become available error={}", report.error().to_string());
  }
  std::string language;
  {
    auto state = lock_host_state(*host.shared);
    language = state->config.global.global.ui_language;
  }
  const bool english =
      effective_ui_language(parse_ui_language(language), host.shared->desktop->system->ui_language()) ==
      UiLanguage::English;
  const std::optional<HostToast> toast = database_recovery_toast(report, english);
  if (!toast) return;
  if (const auto& show = host.shared->services.show_toast) {
    show(toast->level, toast->title, toast->message, toast->duration_ms);
  } else {
    host_log().debug("No toast service is registered");
  }
}

void notify_clipboard_save_failure(const Host& host) {
  SharedHistoryStore store = store_handle(*host.shared);
  bool read_only = false;
  {
    auto locked = store.lock();
    if (auto report = list_document_errors(*locked)) read_only = report->read_only;
  }
  if (read_only) return;
  const HostServices& services = host.shared->services;
  if (!services.show_toast) {
    host_log().debug("No toast service is registered");
    return;
  }
  services.show_toast("error", "错误", "剪贴板保存失败，请检查磁盘空间或数据目录权限后重新复制。", 5'200);
}

}  // namespace vantrell
