#include "platform/host_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vantrell::platform::host_folders {
namespace {

std::optional<std::string> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::string home() {
  if (auto value = absolute_env("HOME")) return *value;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

std::string data_home() {
  if (auto value = absolute_env("XDG_DATA_HOME")) return *value;
  return home() + "/.local/share";
}

std::string config_home() {
  if (auto value = absolute_env("XDG_CONFIG_HOME")) return *value;
  return home() + "/.config";
}

std::optional<std::string> runtime_dir() { return absolute_env("XDG_RUNTIME_DIR"); }

}  // namespace vantrell::platform::host_folders
