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

// The shell path of the place Explorer reports under this location name
// ("This PC", "此电脑", "Quick access", ...; exact letter case, trimmed);
// empty for any other name.
std::string_view shell_place_path_for_name(std::string_view name);

}  // namespace vantrell
