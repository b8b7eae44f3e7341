#include "core/menus/menu_file_actions.h"

#include <chrono>

#include "core/base/text.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kProbeLimit{50};

json::Value path_payload(std::string_view path) { return json_object1("path", std::string(path)); }

MenuNode item(std::string title, std::string role, std::string_view path, std::string icon) {
  return menu_command_node_with_icon(std::move(title), std::move(role), path_payload(path), std::move(icon));
}

bool is_this_pc(std::string_view path) {
  const std::string_view trimmed = text::trim(path);
  return text::equals_ascii_ci(trimmed, "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}") ||
         text::equals_ascii_ci(trimmed, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
}

MenuNode custom_list_entry(std::string title, bool listed, std::string_view path, std::string description) {
  MenuNode node = item(std::move(title), listed ? "file-remove-custom" : "file-add-custom", path,
                       listed ? "fa:Light_FolderMinus" : "fa:Light_FolderPlus");
  node.description = std::move(description);
  node.keep_open_on_invoke = true;
  return node;
}

bool probe(const MenuServices& services, std::string_view path, bool folder) {
  if (!services.fs || path.empty()) return false;
  if (services.clock == nullptr) {
    return folder ? is_folder_path(*services.fs, path) : is_file_path(*services.fs, path);
  }
  return folder ? folder_exists_within(services.fs, *services.clock, path, kProbeLimit)
                : file_exists_within(services.fs, *services.clock, path, kProbeLimit);
}

}  // namespace

bool in_custom_list(const std::vector<std::string>& custom_paths, std::string_view path) {
  const std::string lower = text::ascii_lower(path);
  for (const auto& entry : custom_paths) {
    if (entry.size() == path.size() && text::ascii_lower(entry) == lower) return true;
  }
  return false;
}

MenuNodeList file_item_menu(const MenuServices& services, std::string_view path,
                            const std::vector<std::string>& custom_paths, std::int64_t target_window) {
  if (!is_shell_namespace_path(path)) {
    const bool folder = probe(services, path, true);
    const bool file = probe(services, path, false);
    return file_action_items(services, path, custom_paths, target_window, folder, file);
  }
  MenuNodeList list;
  if (is_this_pc(path)) list.nodes.push_back(item("在浏览栏打开", "file-browser", "", "fa:Light_Desktop"));
  list.nodes.push_back(item("复制完整路径", "file-copy-path", path, "fa:Light_Copy"));
  list.nodes.push_back(menu_separator_node());
  const bool listed = in_custom_list(custom_paths, path);
  list.nodes.push_back(custom_list_entry(listed ? "从文件菜单移除" : "添加到文件菜单", listed, path,
                                         listed ? "从文件菜单自定义列表移除（与收藏无关）"
                                                : "写入文件菜单自定义列表（与收藏无关）"));
  return list;
}

MenuNodeList file_action_items(const MenuServices& services, std::string_view path,
                               const std::vector<std::string>& custom_paths, std::int64_t target_window,
                               bool is_folder, bool is_file) {
  MenuNodeList list;
  auto& nodes = list.nodes;
  if (is_folder) nodes.push_back(item("在浏览栏打开", "file-browser", path, "fa:Light_FolderOpen"));
  nodes.push_back(item("定位文件", "file-locate", path, "fa:Light_MapMarker"));
  nodes.push_back(item("复制文件", "file-copy", path, "fa:Light_Copy"));
  nodes.push_back(item("复制并粘贴", "file-copy-paste", path, "fa:Light_Copy"));
  nodes.push_back(item("剪切文件", "file-cut", path, "fa:Light_Cut"));
  if (is_folder) nodes.push_back(item("移动选中文件到此目录", "file-move-selected", path, "fa:Light_ArrowAltToLeft"));
  nodes.push_back(item("复制完整路径", "file-copy-path", path, "fa:Light_Copy"));

  MenuNode more = item("复制更多", "file-copy-more", path, "fa:Light_Copy");
  more.kind = "Folder";
  more.invoke_mode = "Expand";
  more.keep_open_on_invoke = true;
  more.has_children = true;
  for (auto [title, role] : {std::pair{"复制带引号路径,例如:\"abc\"", "file-copy-quoted"},
                             std::pair{"复制文件名", "file-copy-name"}, std::pair{"复制文件名无扩展名", "file-copy-stem"},
                             std::pair{"复制所在文件夹路径", "file-copy-parent"}}) {
    MenuNode child = menu_command_node(title, role, path_payload(path));
    more.children.push_back(child.id);
    list.extra.push_back(std::move(child));
  }
  nodes.push_back(std::move(more));

  const bool listed = in_custom_list(custom_paths, path);
  if (is_folder || is_file || listed) {
    nodes.push_back(menu_separator_node());
    if (listed) {
      nodes.push_back(custom_list_entry(is_folder ? "从文件菜单移除目录" : is_file ? "从文件菜单移除文件" : "从文件菜单移除",
                                        true, path, "从文件菜单自定义列表移除（与收藏无关）"));
    } else {
      nodes.push_back(custom_list_entry(is_folder ? "添加到文件菜单" : "添加文件到文件菜单", false, path,
                                        "写入文件菜单自定义列表，可直接展开（与收藏无关）"));
    }
  }

  std::optional<MenuWindowFacts> target;
  if (target_window != 0 && services.windows) target = services.windows->describe(target_window);
  if (target) {
    const std::string name = target->process_name.empty() ? std::string("当前程序") : target->process_name;
    json::Object open;
    open.push_back("path", std::string(path));
    open.push_back("exe", target->exe_path);
    open.push_back("windowHandle", target_window);
    MenuNode open_node = menu_command_node_with_icon("用 " + name + " 打开", "file-open-in-process", std::move(open),
                                                     "fa:Light_PaperPlane");
    open_node.description = "用当前程序打开";
    nodes.push_back(std::move(open_node));
    if (is_file) {
      json::Object paste;
      paste.push_back("path", std::string(path));
      paste.push_back("windowHandle", target_window);
      MenuNode paste_node = menu_command_node_with_icon("在 " + name + " 中粘贴文件", "file-paste-on-window",
                                                        std::move(paste), "fa:Light_PaperPlane");
      paste_node.description = "当前窗口粘贴文件";
      nodes.push_back(std::move(paste_node));
    }
  }
  nodes.push_back(item("属性", "file-properties", path, "fa:Light_Wrench"));
  if (is_file) nodes.push_back(item("打开方式", "file-open-as", path, "fa:Light_FolderOpen"));
  nodes.push_back(item("移动到", "file-move-to", path, "fa:Light_ArrowsAlt"));
  MenuNode recycle = item("删除文件", "file-recycle", path, "fa:Light_Times:red");
  recycle.description = "若误删，可在资源管理器 Ctrl+Z 撤销";
  nodes.push_back(std::move(recycle));
  return list;
}

}  // namespace vantrell
