#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/menus/file_menu_config.h"
#include "core/settings/persisted_file_menu.h"

// The file menu's configuration as the host keeps it. A FileMenuConfig.json
// that cannot be read or understood does not stop the program: the host runs
// on the defaults, says so once, and writes nothing until the file reads
// again, so the user's file is never replaced.
namespace vantrell {

// The settings half of the configuration is the host's settings record
// (`config.global.file_menu`, which the settings form edits too); the paths
// live here. Both change under the file-menu edit lock.
// Why the stored file could not be used is the state's FileMenuLoadFailure:
// edits re-read the file first and are refused with that text while it still
// fails.
struct FileMenuState {
  FileMenuPaths paths;
  std::string config_path;
  std::string legacy_path;
};

// The piece of the file-menu step: loads the configuration into the host
// state (and the start-up settings), or the defaults and the error.
Status load_file_menu_piece(HostStepContext& context);

// A copy of the configuration, under the host lock.
FileMenuConfig file_menu_config(const Host& host);

// One read-modify-write of the configuration under the file-menu edit lock:
// `edit` changes a copy, which is saved and kept. A file that could not be
// loaded is read again first; while it still fails the edit is refused with
// its message and nothing is written. A failed save is answered with its
// error while the change stays in memory.
Result<FileMenuConfig> edit_file_menu_config(const Host& host, const std::function<void(FileMenuConfig&)>& edit);

// The load piece at the file-menu step and the one-time warning once the
// host can show toasts.
void register_file_menu_host(HostRegistrations& registrations);

}  // namespace vantrell
