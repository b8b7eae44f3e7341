#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell::platform {

// Windows shortcut files (.lnk) through the shell link object: CoCreateInstance
// of CLSID_ShellLink, IPersistFile::Load read-only, IShellLinkW::GetPath.
// Thread-safe; COM is entered and left per call.
class ShellLinks {
 public:
  virtual ~ShellLinks() = default;
  // The shortcut's target path; nothing when it cannot be loaded or has no
  // path.
  virtual std::optional<std::string> shortcut_target(std::string_view shortcut_path) = 0;
};

}  // namespace vantrell::platform
