#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/records/reopen_records.h"
#include "core/reopen/host/explorer_recorder.h"
#include "core/reopen/host/explorer_snapshot.h"
#include "core/reopen/host/native_reopen.h"
#include "core/reopen/host/recent_files.h"
#include "core/reopen/host/reopen_snapshot.h"

// The host's side of the reopen history: the shared Explorer snapshot and
// the recorder's switches kept in the host state, the reopen window's state
// read, and the one operation through which callers change the history or
// its settings. Store work never runs under the host lock.
namespace vantrell {

// One part of the host state.
struct ReopenHostState {
  std::shared_ptr<ExplorerSnapshot> explorer;  // absent until the recorder step (never in headless mode)
  ExplorerRecorderSwitches switches;
  // The receipt the super menu's reopen node offers; every successful
  // reopen action clears it.
  std::optional<ReopenUndoReceipt> reopen_menu_undo;
  ReopenDisplaySession display;
  ReopenFolderOpener folder_opener;
  // The recently opened files of the Recent folder, for the menus.
  std::shared_ptr<RecentFilesSource> recent_files;
};

// Sets the recorder's switch and history limit from the stored user
// settings (after any change of them).
void mirror_recorder_switches(const Host& host);

// The open Explorer views with a path; empty in headless mode.
std::vector<ExplorerWindow> reopen_open_folders(const Host& host);

// The reopen window's picture (see build_reopen_snapshot), or the error text
// of the store work (its source prefix included).
std::expected<json::Value, std::string> get_reopen_state(const Host& host);

// One change of the reopen history or its settings ("settings", "remove",
// "exclude", "unexclude", "restore") in one checked transaction; the reply
// {changed, skipped, ruleChanged, undo, snapshot} and the event
// reopenHistoryChanged, or an error text with nothing changed.
std::expected<json::Value, std::string> apply_reopen_action(const Host& host, const json::Value& request);

// The one-time move of the earlier edition's show-menu preference: sets
// "ReOpenShowMenu" and "ReOpenLegacyPreferenceMigrated" unless the
// preference was migrated (or set by the user) before.
std::expected<void, std::string> apply_legacy_reopen_show_menu(const Host& host, bool show_menu);

// The state part, the recorder's start-up step and the recent-files source.
void register_reopen_host(HostRegistrations& registrations);

}  // namespace vantrell
