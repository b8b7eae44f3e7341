#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs.h"
#include "platform/shell_links.h"

namespace vantrell::platform::sim {

// Shortcuts of the simulated shell: a file whose content is the line
// "[SimShortcut]" followed by the target path (write_sim_shortcut makes one).
class SimShellLinks final : public ShellLinks {
 public:
  explicit SimShellLinks(std::shared_ptr<FileSystem> fs) : fs_(std::move(fs)) {}
  std::optional<std::string> shortcut_target(std::string_view shortcut_path) override;

 private:
  std::shared_ptr<FileSystem> fs_;
};

// Writes a shortcut to `target` at `shortcut_path`.
Win32Status write_sim_shortcut(FileSystem& fs, std::string_view shortcut_path, std::string_view target);

}  // namespace vantrell::platform::sim
