#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/json/json_value.h"
#include "core/records/global_settings_records.h"

// FileMenuConfig.json: the file menu's display settings, its custom path list
// and the folders remembered for its opened-folder section. The older
// FileMenuCustomPaths.json is read once, when its paths are taken over, and
// is never changed.
namespace vantrell {

struct FileMenuPaths {
  std::vector<std::string> lines;           // the custom path list, line by line
  std::vector<std::string> opened_folders;  // stored as "KorvOpenedFolders"

  friend bool operator==(const FileMenuPaths&, const FileMenuPaths&) = default;
};

struct FileMenuConfig {
  FileMenuSettings settings;  // `files` equals the lines joined with CR LF
  FileMenuPaths paths;

  friend bool operator==(const FileMenuConfig&, const FileMenuConfig&) = default;
};

// Each line trimmed of white space; lines left empty are dropped.
std::vector<std::string> retain_trimmed_lines(std::vector<std::string> lines);

// The lines of a `Files` text: split at LF, a CR before it removed.
std::vector<std::string> split_files_text(std::string_view files);
std::string join_crlf(const std::vector<std::string>& lines);

// Reads the configuration; a file still on storage version 0 (or none at
// all) takes over the legacy file's paths and is written once with version 1.
// Any failure is an error with the message to show, and nothing is written
// unless the load got as far as that one write.
Result<FileMenuConfig> load_file_menu_config(const ConfigIo& io, std::string_view config_path,
                                             std::string_view legacy_path);

// Writes the settings with `Files` replaced by the paths' lines, version 1
// and the opened folders; a stored "KorvOpenedFolders" goes when the list is
// empty. A failed write leaves the previous file in force.
Status save_file_menu_config(const ConfigIo& io, const FileMenuPaths& paths, const FileMenuSettings& settings,
                             std::string_view config_path);

}  // namespace vantrell
