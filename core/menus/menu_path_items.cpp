#include "core/menus/menu_path_items.h"

#include <chrono>

#include "core/base/text.h"
#include "core/menus/path_display.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kNetworkFolderLimit{100};

bool is_this_pc(std::string_view path) {
  const std::string_view trimmed = text::trim(path);
  return text::equals_ascii_ci(trimmed, "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}") ||
         text::equals_ascii_ci(trimmed, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
}

bool is_folder(const MenuServices& services, std::string_view path) {
  if (!services.fs) return false;
  if (is_unc_path(path) && services.clock != nullptr) {
    return folder_exists_within(services.fs, *services.clock, path, kNetworkFolderLimit);
  }
  return is_folder_path(*services.fs, path);
}

bool folder_listable(const MenuServices& services, std::string_view path) {
  if (!services.fs) return false;
  if (is_unc_path(path) && services.clock != nullptr) {
    return folder_listable_within(services.fs, *services.clock, path, kNetworkFolderLimit).value_or(false);
  }
  return services.fs->list_directory_at_most(path, 0).has_value();
}

json::Value path_payload(std::string_view path, bool is_directory) {
  json::Object payload;
  payload.push_back("path", std::string(path));
  payload.push_back("isDirectory", is_directory);
  return payload;
}

json::Value hidden_visual() { return json_object1("opacity", 0.5); }

}  // namespace

std::string last_path_component(std::string_view path) {
  std::string_view last;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) last = path.substr(start, i - start);
      start = i + 1;
    }
  }
  return last.empty() ? std::string(path) : std::string(last);
}

std::string menu_path_display_name(const MenuServices& services, std::string_view path, bool show_extension) {
  if (services.fs && services.volumes != nullptr && services.clock != nullptr) {
    return path_display_name(PathDisplayServices{services.fs, *services.volumes, *services.clock}, path,
                             show_extension);
  }
  if (is_shell_namespace_path(path)) {
    if (auto place = shell_place_for_path(path)) return std::string(place->name);
    return std::string(path);
  }
  return leaf_display_name(path, is_folder(services, path), show_extension);
}

std::string menu_path_icon_spec(const MenuServices& services, std::string_view path) {
  if (services.fs && services.volumes != nullptr && services.clock != nullptr) {
    return path_icon_spec(PathDisplayServices{services.fs, *services.volumes, *services.clock}, path);
  }
  if (is_shell_namespace_path(path)) {
    if (auto place = shell_place_for_path(path)) return std::string(place->icon);
    return "fa:Light_FolderOpen";
  }
  if (text::trim(path).empty() || is_folder(services, path)) return "icon:.";
  return file_icon_spec(path);
}

bool menu_path_hidden(const MenuServices& services, std::string_view path) {
  if (!services.fs || is_unc_path(path)) return false;
  const auto info = services.fs->info(path, false);
  return info && (info->attributes & platform::kAttrHidden) != 0;
}

MenuNode shell_path_menu_node(const MenuServices& services, std::string_view path, std::string role,
                              json::Value payload) {
  std::string title = menu_path_display_name(services, path, true);
  std::string icon = menu_path_icon_spec(services, path);
  MenuNode node;
  if (is_this_pc(path)) {
    node = menu_folder_node(std::move(title), std::move(role), std::move(payload), std::move(icon),
                            MenuChildSource::of(MenuSourceKind::Drives));
    node.invoke_mode = "InvokeAndExpand";
  } else {
    node = menu_command_node_with_icon(std::move(title), std::move(role), std::move(payload), std::move(icon));
  }
  node.description = std::string(path);
  return node;
}

MenuNode existing_path_menu_node(const MenuServices& services, std::string_view path, bool is_directory,
                                 std::string title, std::string icon, bool hidden) {
  MenuNode node;
  if (is_directory && folder_listable(services, path)) {
    node = menu_folder_node(std::move(title), "file", path_payload(path, true), std::move(icon),
                            MenuChildSource::folder_entries(std::string(path)));
    node.invoke_mode = "InvokeAndExpand";
  } else {
    node = menu_command_node_with_icon(std::move(title), "file", path_payload(path, is_directory), std::move(icon));
  }
  node.description = std::string(path);
  node.has_context_menu = true;
  if (hidden) node.visual = hidden_visual();
  return node;
}

MenuNode path_menu_node(const MenuServices& services, std::string_view path, bool show_extension) {
  if (is_shell_namespace_path(path)) {
    return shell_path_menu_node(services, path, "file", json_object1("path", std::string(path)));
  }
  const PathProbe probe = menu_probe_presence(services, path);
  const bool network = path.starts_with("\\\\");
  if (probe == PathProbe::Missing && !network) {
    MenuNode node = menu_command_node(last_path_component(path), "", json::Value());
    node.role.reset();
    node.is_enabled = false;
    node.invoke_mode = "None";
    return node;
  }
  if (probe != PathProbe::Present) {
    MenuNode node = menu_command_node_with_icon(last_path_component(path), "file",
                                                json_object1("path", std::string(path)), file_icon_spec(path));
    node.description = std::string(path);
    node.has_context_menu = true;
    if (probe == PathProbe::Missing) {
      node.is_enabled = false;
      node.invoke_mode = "None";
    }
    return node;
  }
  const bool folder = is_folder(services, path);
  return existing_path_menu_node(services, path, folder, menu_path_display_name(services, path, show_extension),
                                 menu_path_icon_spec(services, path), menu_path_hidden(services, path));
}

json::Value opened_folder_payload(const OpenedExplorerFolder& folder) {
  json::Object payload;
  payload.push_back("path", folder.path);
  payload.push_back("windowHandle", folder.window_handle);
  return payload;
}

MenuNode opened_folder_menu_items(const MenuServices& services, const OpenedExplorerFolder& folder,
                                  bool show_extension) {
  const std::string& source = folder.path.empty() ? folder.title : folder.path;
  if (text::trim(source).empty()) {
    MenuNode node = menu_command_node_with_icon(folder.title, "opened-folder", opened_folder_payload(folder),
                                                "fa:Light_FolderOpen");
    node.has_context_menu = true;
    return node;
  }
  if (is_shell_namespace_path(source)) {
    return shell_path_menu_node(services, source, "opened-folder", opened_folder_payload(folder));
  }
  std::string title = menu_path_display_name(services, source, show_extension);
  std::string icon = menu_path_icon_spec(services, source);
  MenuNode node;
  if (is_folder(services, source) && folder_listable(services, source)) {
    node = menu_folder_node(std::move(title), "opened-folder", opened_folder_payload(folder), std::move(icon),
                            MenuChildSource::folder_entries(source));
    node.invoke_mode = "InvokeAndExpand";
  } else {
    node = menu_command_node_with_icon(std::move(title), "opened-folder", opened_folder_payload(folder),
                                       std::move(icon));
  }
  node.description = source;
  node.has_context_menu = true;
  if (menu_path_hidden(services, source)) node.visual = hidden_visual();
  if (menu_probe_folder(services, source) == PathProbe::Missing) {
    node.is_enabled = false;
    node.invoke_mode = "None";
  }
  return node;
}

MenuNode recent_files_menu_node(const MenuServices& services) {
  std::string path = "Microsoft/Windows/Recent";
  if (auto app_data = menu_environment(services, "APPDATA")) {
    const bool separated = !app_data->empty() && (app_data->back() == '\\' || app_data->back() == '/');
    path = *app_data + (separated ? "" : "\\") + path;
  }
  MenuNode node = menu_folder_node("最近使用的文件", "recent-files", json_object1("path", std::move(path)),
                                   menu_remote_icon(services, "recent-files.svg"),
                                   MenuChildSource::of(MenuSourceKind::RecentFiles));
  node.description = "最近使用的文件或者文件夹";
  node.keep_open_on_invoke = false;
  return node;
}

MenuNode clipboard_path_add_menu_node(std::string_view path) {
  MenuNode node = menu_command_node_with_icon("粘贴路径添加", "file-add-clipboard",
                                              json_object1("path", std::string(path)), "fa:Light_Clipboard");
  node.description = "将剪贴板中的路径加入文件菜单自定义列表";
  node.keep_open_on_invoke = true;
  return node;
}

}  // namespace vantrell
