#pragma once

#include <optional>
#include <string>

// The host's per-user folders (XDG base directories), as host paths. Only
// the parts of the platform layer that stand for per-user Windows places use
// them.
namespace vantrell::platform::host_folders {

// $HOME, else the password database's home folder.
std::string home();
// $XDG_DATA_HOME, else ~/.local/share.
std::string data_home();
// $XDG_CONFIG_HOME, else ~/.config.
std::string config_home();
// $XDG_RUNTIME_DIR when set and absolute; nothing otherwise.
std::optional<std::string> runtime_dir();

}  // namespace vantrell::platform::host_folders
