#include "platform/sim/sim_shell_links.h"

namespace vantrell::platform::sim {

namespace {
constexpr std::string_view kHeader = "[SimShortcut]\n";
}

std::optional<std::string> SimShellLinks::shortcut_target(std::string_view shortcut_path) {
  const auto bytes = fs_->read_file(shortcut_path);
  if (!bytes) return std::nullopt;
  const std::string& text = *bytes;
  if (!text.starts_with(kHeader)) return std::nullopt;
  std::string target = text.substr(kHeader.size());
  while (!target.empty() && (target.back() == '\n' || target.back() == '\r')) target.pop_back();
  if (target.empty()) return std::nullopt;
  return target;
}

Win32Status write_sim_shortcut(FileSystem& fs, std::string_view shortcut_path, std::string_view target) {
  return fs.write_file(shortcut_path, std::string(kHeader) + std::string(target) + "\n");
}

}  // namespace vantrell::platform::sim
