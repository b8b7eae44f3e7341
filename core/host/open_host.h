#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/config/data_paths.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "platform/desktop.h"

// Building the host, once per process, in a fixed order: the data root and
// its database are checked, then the configuration, the store, the history
// projection, the monitors, the LAN identity and sync state, the shared
// state, and last the threads that need a handle. Strict: anything this
// version cannot understand stops it with a message.
namespace vantrell {

inline constexpr std::string_view kOtherBackendDataRootMessage = "不可使用其它后端的数据目录。";
inline constexpr std::string_view kProjectionStoppedMessage = "History projection stopped before locking the store.";
inline constexpr std::string_view kFavoriteDragJournalFile = "vant-rell-favorite-drag-journal.json";
inline constexpr std::string_view kMainWindowStateName = "clip_window_webview";

struct HostOpenInputs {
  std::shared_ptr<const platform::Desktop> desktop;
  Clock* clock = nullptr;  // the system clock when null; must outlive the host
  DataPaths paths;
  std::uint16_t api_port = 0;
  HostRegistrations registrations;
  // The process's command line, program path first (restarts forward it).
  std::vector<std::string> process_arguments;
  // Read from the environment when absent.
  std::optional<DataLocationContext> data_location;
};

using HostOpenResult = std::expected<Host, std::string>;

// Refuses the other edition's data folder and a database of the newer
// layout (leaving it untouched), checks ClipConfig.json, then builds.
HostOpenResult open_host(HostOpenInputs inputs);
// The construction itself; called by open_host only.
HostOpenResult init_host(HostOpenInputs inputs);

// Shows the read-only protection notice when the store's documents could
// not all be read (waits for the store lock while a projection runs).
void show_database_recovery_notice(const Host& host);

// The persist-failure handler: an error toast unless the store is in its
// read-only recovery mode.
void notify_clipboard_save_failure(const Host& host);

// Marks the history as changed and wakes the maintenance loop.
void notify_history_changed(const Host& host);

// The handle of the host behind a weak reference, without an outbox sender;
// nothing once the host is gone.
std::optional<Host> upgrade_host(const std::weak_ptr<HostShared>& shared, const std::weak_ptr<HostCells>& cells,
                                 std::uint16_t api_port);

}  // namespace vantrell
