#include "core/windows/host/host_window_services.h"

#include <cmath>

#include "core/base/uuid.h"
#include "core/windows/host/window_state_file.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/window_state_writer.h"

namespace vantrell {

HostWindowServices host_window_services(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* services = state->parts.find<HostWindowServices>();
  return services ? *services : HostWindowServices{};
}

void register_host_windows(HostRegistrations& registrations, HostWindowServices services) {
  // One writer per host, shared with the final save, which the host calls
  // without a handle.
  auto slot = std::make_shared<WindowStateWriterSlot>();
  registrations.state_parts.push_back(HostStatePartFactory{
      std::type_index(typeid(WindowStateWriterSlot)),
      [slot] { return std::static_pointer_cast<void>(std::make_shared<WindowStateWriterSlot>(*slot)); }});
  register_host_window_registry(registrations);
  std::shared_ptr<WindowStateWriter> writer = slot->writer;
  if (!registrations.services.save_final_window_state) {
    registrations.services.save_final_window_state = [writer] { save_final_window_states(*writer); };
  }
  // Where the writer writes, and the service loop's wake-up as its notifier.
  registrations.add(HostStep::SinkObservers, [writer](HostStepContext& context) -> Status {
    std::lock_guard lock(writer->state_lock);
    writer->fs = context.desktop.fs.get();
    writer->clock = &context.clock;
    writer->data_root = context.paths.root;
    if (context.host != nullptr) {
      // Weakly: the host state holds the writer, and must not hold the cells.
      writer->notifier = [cells = std::weak_ptr<HostCells>(context.host->cells)] {
        if (auto live = cells.lock()) live->maintenance_notifier.notify();
      };
    }
    return {};
  });
  // The registry's first values that depend on the settings and the mode.
  registrations.add(HostStep::SinkObservers, [](HostStepContext& context) -> Status {
    if (context.host == nullptr) return {};
    const std::pair<double, double> remembered = remembered_clipboard_size(
        context.desktop.fs ? load_saved_window_state(*context.desktop.fs, context.paths.root, "clip_window_webview")
                           : std::nullopt);
    auto state = lock_host_state(*context.host->shared);
    auto r = window_registry(*state);
    if (!r) return {};
    if (r->surfaces.command_instance_id.empty()) r->surfaces.command_instance_id = new_uuid_v4_hex();
    r->windows.remembered_size = remembered;
    r->windows.fake_focus = no_focus_mode(*r);
    r->windows.no_focus_shown = no_focus_mode(*r);
    if (context.headless) {
      state->clipboard_window_active = true;
      state->panel_window_active = true;
    }
    return {};
  });
  auto shared = std::make_shared<const HostWindowServices>(std::move(services));
  registrations.state_parts.push_back(HostStatePartFactory{
      std::type_index(typeid(HostWindowServices)),
      [shared] { return std::static_pointer_cast<void>(std::make_shared<HostWindowServices>(*shared)); }});
}

std::pair<double, double> remembered_clipboard_size(const std::optional<SavedWindowState>& saved) {
  const auto usable = [](double width, double height) {
    return std::isfinite(width) && std::isfinite(height) && width >= 120 && height >= 80;
  };
  if (saved) {
    if (saved->normal_size && usable(saved->normal_size->first, saved->normal_size->second)) {
      return *saved->normal_size;
    }
    if (usable(saved->width, saved->height)) return {saved->width, saved->height};
  }
  return {420.0, 760.0};
}

}  // namespace vantrell
