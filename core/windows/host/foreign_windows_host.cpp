#include "core/windows/host/foreign_windows_host.h"

#include <mutex>

#include "core/host/runtime_modes.h"
#include "core/host/thumbnail_warmup.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell {

namespace {

std::mutex& process_thumbnails_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::weak_ptr<WindowThumbnails>& process_thumbnails() {
  static std::weak_ptr<WindowThumbnails> current;
  return current;
}

}  // namespace

ForeignWindowContext foreign_window_context(const Host& host) {
  ForeignWindowContext context;
  context.desktop = host.shared->desktop.get();
  context.headless = [environment = &host.shared->desktop->system->environment()] {
    return is_headless_mode(*environment);
  };
  return context;
}

WinVServices win_v_services(const Host& host) {
  WinVServices services;
  services.desktop = host.shared->desktop.get();
  const platform::Environment* environment = &host.shared->desktop->system->environment();
  services.headless = [environment] { return is_headless_mode(*environment); };
  services.dialogs_allowed = [environment] { return dialogs_allowed(*environment); };
  return services;
}

json::Value host_apply_win_v_takeover(const Host& host, bool enable) {
  return apply_win_v_takeover(win_v_services(host), enable);
}

void host_show_win_v_takeover_notice(const Host& host, const json::Value& result) {
  platform::Hwnd owner = 0;
  {
    auto state = lock_host_state(*host.shared);
    if (auto r = window_registry(*state)) owner = window_of_label(*r, "clipboard");
  }
  show_win_v_takeover_notice(win_v_services(host), result, owner);
}

std::shared_ptr<WindowThumbnails> window_thumbnails(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* slot = state->parts.find<WindowThumbnailsSlot>();
  return slot == nullptr ? nullptr : slot->thumbnails;
}

std::optional<std::vector<std::uint8_t>> host_window_thumbnail(const Host& host, platform::Hwnd window,
                                                               std::int32_t requested_width) {
  const std::shared_ptr<WindowThumbnails> thumbnails = window_thumbnails(host);
  if (!thumbnails) return std::nullopt;
  return thumbnails->window_thumbnail(window, requested_width);
}

void host_refresh_thumbnail_tracking(const Host& host) {
  if (const std::shared_ptr<WindowThumbnails> thumbnails = window_thumbnails(host)) {
    thumbnails->refresh_thumbnail_tracking();
  }
}

WindowBackgroundSnapshot window_background_snapshot(const Host& host, std::uint64_t max_bytes) {
  std::string data_root;
  std::optional<std::string> clip_setting;
  std::string global_setting;
  {
    auto state = lock_host_state(*host.shared);
    data_root = state->paths.root;
    clip_setting = state->config.clip.window_background_image;
    global_setting = state->config.global.global.window_background_image_path;
  }
  return read_window_background(*host.shared->desktop->fs, std::move(data_root),
                                effective_background_path(clip_setting, global_setting), max_bytes);
}

std::shared_ptr<WindowThumbnails> process_window_thumbnails() {
  std::lock_guard lock(process_thumbnails_mutex());
  return process_thumbnails().lock();
}

void register_foreign_windows(HostRegistrations& registrations, OwnerPrintBody owner_print) {
  registrations.state_parts.push_back(host_state_part<WindowThumbnailsSlot>());
  registrations.add(HostStep::ThumbnailWorker, [owner_print](HostStepContext& context) -> Status {
    auto* slot = context.parts.find<WindowThumbnailsSlot>();
    if (slot == nullptr || context.headless) return {};
    // The service keeps its own copy of the desktop's services: the warm-up
    // thread may still reach it while the host goes away.
    auto desktop = std::make_shared<const platform::Desktop>(context.desktop);
    std::shared_ptr<const platform::Environment> environment(desktop->system, &desktop->system->environment());
    ForeignWindowContext windows;
    windows.desktop = desktop.get();
    windows.headless = [environment] { return is_headless_mode(*environment); };
    ThumbnailServices services{windows, &context.clock, owner_print,
                               [environment](platform::Hwnd window) { queue_thumbnail_warmup(*environment, window); },
                               desktop};
    slot->thumbnails = std::make_shared<WindowThumbnails>(std::move(services));
    {
      std::lock_guard lock(process_thumbnails_mutex());
      process_thumbnails() = slot->thumbnails;
    }
    // Once per process, on the system clock: the thread outlives any host.
    start_thumbnail_warmup(desktop->windows, environment, system_clock(), [](platform::Hwnd window, Nanos max_age) {
      if (const std::shared_ptr<WindowThumbnails> thumbnails = process_window_thumbnails()) {
        (void)thumbnails->refresh_window_thumbnail(window, max_age);
      }
    });
    return {};
  });
  registrations.add(HostStep::WinVTakeover, [](HostStepContext& context) -> Status {
    WinVServices services;
    services.desktop = &context.desktop;
    const platform::Environment* environment = &context.desktop.system->environment();
    services.headless = [environment] { return is_headless_mode(*environment); };
    services.dialogs_allowed = [environment] { return dialogs_allowed(*environment); };
    reapply_win_v_takeover_at_startup(services, context.use_win_v_shortcut);
    return {};
  });
}

}  // namespace vantrell
