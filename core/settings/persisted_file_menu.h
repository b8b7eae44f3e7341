#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/global_settings_records.h"

// What FileMenuConfig.json holds: the file menu's settings flattened into
// the top level, the storage version of the custom path list and the
// folders that were open when it was saved.
namespace vantrell {

struct PersistedFileMenu {
  FileMenuSettings settings;  // `Files` holds the custom paths joined with CR LF
  std::uint32_t korv_custom_paths_version = 1;
  std::vector<std::string> korv_opened_folders;

  friend bool operator==(const PersistedFileMenu&, const PersistedFileMenu&) = default;
};

// The eleven settings keys in order, `KorvCustomPathsVersion`, then
// `KorvOpenedFolders` only when a folder is listed.
json::Value persisted_file_menu_to_value(const PersistedFileMenu& menu);

// The settings field a stored key fills, by exact comparison; Ignored for
// every other key (keys of other features share the object).
enum class FileMenuSettingsField : std::uint8_t {
  PreferInternalBrowser,
  ExpandOpenedFolder,
  Files,
  FileSortType,
  ShowType,
  ShowExtension,
  FileSearchParttern,
  ShowHiddenFiles,
  SplitDirAndFile,
  TopEdgeLine,
  TopEdgeLineDelay,
  Ignored,
};

// A part of the host state, set while FileMenuConfig.json could not be
// loaded: the host runs on the file menu's defaults, and no writer may save
// the file (it would replace the user's settings and paths with defaults).
struct FileMenuLoadFailure {
  std::optional<std::string> message;
};

FileMenuSettingsField file_menu_settings_field(std::string_view key);
FileMenuSettingsField file_menu_settings_field(std::span<const std::byte> key);

}  // namespace vantrell
