#include "core/input/input_registration.h"

#include "core/host/open_host.h"
#include "core/input/hooks.h"
#include "core/host/host_helpers.h"
#include "core/input/hotkey_settings.h"
#include "core/input/input_state.h"

namespace vantrell {
namespace {

Status start_hooks(HostStepContext& context) {
  if (context.host == nullptr || context.headless) return {};
  auto hooks = std::make_shared<LowLevelHooks>(start_low_level_hooks(*context.host));
  context.on_stop([hooks] { stop_low_level_hooks(*hooks); });
  return {};
}

Status start_listener(HostStepContext& context) {
  if (context.host == nullptr) return {};
  const Host& host = *context.host;
  // Bound weakly: the listener never keeps the host alive.
  auto listener = start_global_hotkey_listener(
      host.shared->desktop, host.shared->clock,
      [shared = std::weak_ptr<HostShared>(host.shared), cells = std::weak_ptr<HostCells>(host.cells),
       port = host.api_port](std::uint32_t id) {
        if (auto current = upgrade_host(shared, cells, port)) run_hotkey_action(*current, id);
      });
  std::shared_ptr<HotkeyListenerSlot> slot;
  {
    auto locked = lock_host_state(*host.shared);
    if (auto* input = locked->parts.find<InputState>()) slot = input->shared->listener_slot;
  }
  if (!slot) return {};
  {
    std::lock_guard lock(slot->mutex);
    slot->listener.reset();  // a previous listener goes first
    if (listener) slot->listener.emplace(std::move(*listener));
  }
  context.on_stop([slot] {
    std::optional<HotkeyListener> stopping;
    {
      std::lock_guard lock(slot->mutex);
      if (slot->listener) stopping.emplace(std::move(*slot->listener));
      slot->listener.reset();
    }
    if (stopping) stopping->stop_and_join();
  });
  return {};
}

Status apply_settings(HostStepContext& context) {
  if (context.host != nullptr) apply_global_hotkey_settings(*context.host);
  return {};
}

}  // namespace

void register_input_subsystem(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<InputState>());
  registrations.add(HostStep::LowLevelHooks, start_hooks);
  registrations.add(HostStep::HotkeyListener, start_listener);
  registrations.add(HostStep::HotkeySettings, apply_settings);
}

}  // namespace vantrell
