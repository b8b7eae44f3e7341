#include "core/menus/path_display.h"

#include <chrono>

#include "core/base/text.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"
#include "platform/volumes.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kUncFolderLimit{100};

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string_view leaf_of(std::string_view path) {
  std::string_view rest = path;
  while (!rest.empty()) {
    while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
    const std::size_t last = rest.find_last_of("\\/");
    const std::string_view piece = last == std::string_view::npos ? rest : rest.substr(last + 1);
    if (!piece.empty()) return piece;
    if (last == std::string_view::npos) break;
    rest = rest.substr(0, last);
  }
  return path;
}

bool is_drive_letter_form(std::string_view s) {
  return s.size() >= 2 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')) && s[1] == ':';
}

// A root path: "C:", "C:\", "\\server\share" (a trailing separator allowed).
bool is_root_path(std::string_view path) {
  if (is_drive_letter_form(path)) return path.size() == 2 || (path.size() == 3 && is_separator(path[2]));
  if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::string_view rest = path.substr(2);
    while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
    const std::size_t first = rest.find_first_of("\\/");
    return first != std::string_view::npos && first > 0 && first + 1 < rest.size() &&
           rest.find_first_of("\\/", first + 1) == std::string_view::npos;
  }
  return false;
}

bool is_folder(const PathDisplayServices& services, std::string_view path) {
  if (is_unc_path(path)) return folder_exists_within(services.fs, services.clock, path, kUncFolderLimit);
  return is_folder_path(*services.fs, path);
}

std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

}  // namespace

std::string leaf_display_name(std::string_view path, bool is_folder, bool show_extensions) {
  const std::string_view leaf = leaf_of(path);
  if (is_folder || show_extensions) return std::string(leaf);
  if (leaf == "..") return std::string(leaf);
  const std::size_t dot = leaf.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(leaf);
  const std::string_view stem = leaf.substr(0, dot);
  if (stem.empty() || !text::is_valid_utf8(stem)) return std::string(leaf);
  return std::string(stem);
}

std::optional<std::string> volume_display_name(platform::Volumes& volumes, std::string_view path) {
  if (!is_root_path(path)) return std::nullopt;
  const std::string directory = is_separator(path.back()) ? std::string(path) : std::string(path) + "\\";
  const auto label = volumes.volume_name(directory);
  if (!label) return std::nullopt;
  std::string_view root = path;
  while (!root.empty() && is_separator(root.back())) root.remove_suffix(1);
  const std::string name = text::sanitize_utf8(label->substr(0, label->find('\0')));
  if (name.empty()) return "本地磁盘(" + std::string(root) + ")";
  return name + "(" + std::string(root) + ")";
}

std::string path_display_name(const PathDisplayServices& services, std::string_view path, bool show_extensions) {
  if (is_shell_namespace_path(path)) {
    if (auto place = shell_place_for_path(path)) return std::string(place->name);
    return std::string(path);
  }
  if (auto title = volume_display_name(services.volumes, path)) return *title;
  return leaf_display_name(path, is_folder(services, path), show_extensions);
}

std::string path_icon_spec(const PathDisplayServices& services, std::string_view path) {
  if (is_shell_namespace_path(path)) {
    if (auto place = shell_place_for_path(path)) return std::string(place->icon);
    return "fa:Light_FolderOpen";
  }
  if (text::trim(path).empty() || is_folder(services, path)) return "icon:.";
  return file_icon_spec(path);
}

std::string file_icon_spec(std::string_view path) {
  const std::string_view extension = extension_of(leaf_of(path));
  if (extension.empty() || !text::is_valid_utf8(extension)) return "icon:" + std::string(path);
  const std::string lower = std::string(".").append(text::ascii_lower(extension));
  for (std::string_view own : {".exe", ".lnk", ".ico", ".dll", ".url", ".msc"}) {
    if (lower == own) return "icon:" + std::string(path);
  }
  return "icon:." + std::string(extension);
}

}  // namespace vantrell
