#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/config/data_paths.h"
#include "core/json/json_value.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/system_facts.h"

// Which folder is the data root. In order: the command line (handled by the
// start-up shell, not here); HALVORSTEN_LISKER_DATA_ROOT; the folder named in
// application-data-root.json (which lies in the default folder
// %LOCALAPPDATA%\HalvorstenLisker); at the first start only, the earlier
// edition's data root; else the default folder. Every candidate is checked
// before it may become the root. A changed choice applies at the next start
// and never moves data.
namespace vantrell {

// The services these operations use.
struct DataLocationIo {
  platform::FileSystem& fs;
  platform::SystemFacts& system;
  platform::Processes& processes;
  Clock& clock;

  ConfigIo config() const { return {fs, clock}; }
};

// Where the earlier edition's data root may be.
struct LegacyRootProbe {
  std::optional<std::string> env_root;        // HALVORSTEN_DATA_ROOT, trimmed
  std::optional<std::string> config_file;     // its application-data-root.json
  std::optional<std::string> extra_folder;    // searched when Documents is not
  std::optional<std::string> default_folder;  // its default data folder
  bool probe_documents = false;               // Documents\Tovrask\Morvend

  friend bool operator==(const LegacyRootProbe&, const LegacyRootProbe&) = default;
};

// The inputs of every data-root decision; the host keeps a copy.
struct DataLocationContext {
  // %LOCALAPPDATA%\HalvorstenLisker; also the folder of
  // application-data-root.json. Absent without LOCALAPPDATA.
  std::optional<std::string> default_root;
  // The folder of the running executable.
  std::optional<std::string> program_folder;
  // HALVORSTEN_LISKER_DATA_ROOT, trimmed; absent when unset or blank.
  std::optional<std::string> env_override;
  // Absent: derive the probe from default_root when it is needed.
  std::optional<LegacyRootProbe> legacy_probe;
  // An isolated instance: never looks for the earlier edition, and its
  // override (its own root) blocks changes from the settings page.
  bool isolated = false;

  friend bool operator==(const DataLocationContext&, const DataLocationContext&) = default;
};

// The content of application-data-root.json.
struct DataRootConfig {
  std::string path;
  bool use_default = false;

  friend bool operator==(const DataRootConfig&, const DataRootConfig&) = default;
};

// ---- path texts ------------------------------------------------------------

// The form paths are compared in: "/" as "\", no "\\?\" prefix, no trailing
// "\", ASCII letters lower-cased.
std::string comparable_path_text(std::string_view path);
bool paths_equal(std::string_view a, std::string_view b);
bool is_same_or_inside(std::string_view child, std::string_view parent);

// An absolute Windows path made full and rebuilt from its components ("."
// dropped, ".." applied), keeping the input's letter case.
Result<std::string> normalize_absolute_path(platform::FileSystem& fs, std::string_view path);

// The final path (links resolved, "\\?\" form) of the longest existing
// prefix, with the missing components appended, so that folders that do not
// exist yet can be compared.
Result<std::string> canonicalize_existing_prefix(platform::FileSystem& fs, std::string_view path);

// ---- the data root ---------------------------------------------------------

DataLocationContext data_location_from_environment(platform::SystemFacts& system, platform::Processes& processes);

Result<std::string> data_root_config_path(const DataLocationContext& context);

// Absent when the file does not exist.
Result<std::optional<DataRootConfig>> read_data_root_config(platform::FileSystem& fs,
                                                            const DataLocationContext& context);

// The normalised folder when it may be a data root.
Result<std::string> validate_data_folder(platform::FileSystem& fs, const DataLocationContext& context,
                                         std::string_view candidate);

// Both folders valid and resolving to the same place.
bool is_same_data_folder(platform::FileSystem& fs, const DataLocationContext& context, std::string_view a,
                         std::string_view b);

// Records a new folder (created and probed for writing first), or with none
// the default root.
Status write_data_root_config(const DataLocationIo& io, const DataLocationContext& context,
                              const std::optional<std::string>& folder);

// The data root to use at start-up when the command line names none. Creating
// its folders is the caller's next step (ensure_data_folders).
Result<DataPaths> resolve_startup_data_root(const DataLocationIo& io);

// ---- the earlier edition's data root ---------------------------------------

Result<LegacyRootProbe> legacy_probe_from_default_root(platform::SystemFacts& system, std::string_view default_root);

// `userdata.db` exists in the folder and is a file.
Result<bool> has_legacy_database(platform::FileSystem& fs, std::string_view folder);

// The earlier root as found (not normalised), or nothing.
Result<std::optional<std::string>> search_legacy_data_root(const DataLocationIo& io, const LegacyRootProbe& probe);

// The folder holds a readable `userdata.db`.
Status require_legacy_database(platform::FileSystem& fs, std::string_view folder);

// The validated earlier root, or nothing (always nothing when isolated).
Result<std::optional<std::string>> find_legacy_data_root(const DataLocationIo& io,
                                                          const DataLocationContext& context);

// ---- changing the data folder from the settings page -----------------------

enum class DataLocationOutcome : std::uint8_t {
  SavedWithoutRestart = 0,
  SavedAndRestarting = 1,
  Unchanged = 2,
  Cancelled = 3,
};

// What the settings page's change asks of the rest of the program.
struct DataFolderChangeHost {
  // The Yes/No question (false when no dialog may be shown).
  std::function<bool()> confirm_change;
  // Restarts the program: true when a new instance is starting, false when
  // the host does not restart, or the error text.
  std::function<Result<bool>()> restart;
};

// Applies the values of the "dataLocation" settings page: `dataFolder`
// (aliases `overrideDataRoot`, `DataRoot`; blank means the default folder) or
// `useLegacyDataRoot`.
Result<DataLocationOutcome> apply_data_location_form(const DataLocationIo& io, const DataLocationContext& context,
                                                     const json::Value& values, std::string_view current_root,
                                                     const DataFolderChangeHost& host);

}  // namespace vantrell
