#pragma once

#include <optional>
#include <string_view>

// Shell namespace locations ("shell:..." and "::{GUID}"): handed to the shell
// unchanged, never probed on disk, and four of them shown with a fixed name
// and icon.
namespace vantrell {

struct ShellPlace {
  std::string_view name;  // "此电脑", "主文件夹", "回收站", "网络"
  std::string_view icon;  // "fa:Light_Desktop", ...
};

// Begins with "shell:" (ASCII letters in any case) or "::"; not trimmed.
bool is_shell_namespace_path(std::string_view text);

// The place whose "shell:::{GUID}" or "::{GUID}" form the trimmed path is
// (ASCII case ignored).
std::optional<ShellPlace> shell_place_for_path(std::string_view path);

}  // namespace vantrell
