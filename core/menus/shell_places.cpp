#include "core/menus/shell_places.h"

#include <array>

#include "core/base/text.h"

namespace vantrell {

namespace {

struct PlaceRow {
  std::string_view shell_form;  // "shell:::{GUID}"; the "::{GUID}" form is its tail
  ShellPlace place;
};

constexpr std::array<PlaceRow, 4> kPlaces = {{
    {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", {"此电脑", "fa:Light_Desktop"}},
    {"shell:::{679f85cb-0220-4080-b29b-5540cc05aab6}", {"主文件夹", "fa:Light_Home"}},
    {"shell:::{645FF040-5081-101B-9F08-00AA002F954E}", {"回收站", "fa:Light_TrashAlt"}},
    {"shell:::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", {"网络", "fa:Light_NetworkWired"}},
}};

}  // namespace

bool is_shell_namespace_path(std::string_view text) {
  return text::starts_with_ascii_ci(text, "shell:") || text.starts_with("::");
}

std::optional<ShellPlace> shell_place_for_path(std::string_view path) {
  const std::string_view trimmed = text::trim(path);
  for (const PlaceRow& row : kPlaces) {
    if (text::equals_ascii_ci(trimmed, row.shell_form) || text::equals_ascii_ci(trimmed, row.shell_form.substr(6))) {
      return row.place;
    }
  }
  return std::nullopt;
}

}  // namespace vantrell
