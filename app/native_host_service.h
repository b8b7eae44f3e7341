#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "app/host_event_bridge.h"
#include "app/native_host_log.h"
#include "app/shell_services.h"
#include "core/base/clock.h"
#include "core/host/host_registrations.h"
#include "platform/desktop.h"

// The native host service: the core host of this process and what runs
// beside it (single-instance lock, runtime with the event pump, the bridge to
// the UI and the local HTTP API). Opened once by the start-up sequence,
// shut down once after the UI's event loop.
namespace vantrell::app {

inline constexpr std::string_view kNativeRuntimeThreadName = "vantrell-native";
inline constexpr std::size_t kNativeRuntimeWorkers = 2;
// How long shutdown waits for the runtime's remaining work.
inline constexpr Nanos kRuntimeStopLimit = std::chrono::seconds(2);

struct NativeHostIo {
  std::shared_ptr<const platform::Desktop> desktop;
  Clock* clock = nullptr;
  // The program's own command line (for the single-instance hand-over).
  std::vector<std::string> arguments;
  // What the host is built with; the native host service adds nothing yet.
  std::function<HostRegistrations()> registrations;
  // Installs the host log; init_native_host_log when empty.
  std::function<void(const NativeHostLogInputs&)> init_log;
};

// The running service, as the UI sees it.
class NativeHost : public NativeHostService {
 public:
  // A new receiver of the UI event channel: events sent from now on.
  virtual BroadcastReceiver<NativeHostEvent> subscribe_host_events() = 0;
  // The port the local HTTP API listens on.
  virtual std::uint16_t api_port() const = 0;
  // The tray's view of the host's window services.
  virtual std::shared_ptr<TrayHost> tray_host() = 0;
  // The core host, for the views that call it in process.
  virtual const Host& core_host() const = 0;
};

std::expected<std::shared_ptr<NativeHost>, std::string> start_native_host(const NativeHostIo& io,
                                                                          NativeHostOptions options);

}  // namespace vantrell::app
