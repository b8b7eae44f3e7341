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

std::string_view shell_place_path_for_name(std::string_view name) {
  struct NameRow {
    std::string_view name;
    std::size_t place;
  };
  static constexpr std::array<NameRow, 11> kNames = {{
      {"This PC", 0}, {"Computer", 0}, {"此电脑", 0},
      {"Home", 1}, {"Quick access", 1}, {"主文件夹", 1}, {"快速访问", 1},
      {"Recycle Bin", 2}, {"回收站", 2},
      {"Network", 3}, {"网络", 3},
  }};
  const std::string_view trimmed = text::trim(name);
  for (const NameRow& row : kNames) {
    if (row.name == trimmed) return kPlaces[row.place].shell_form;
  }
  return {};
}

}  // namespace vantrell
