#include "core/menus/menu_window_items.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/base/text.h"

namespace vantrell {

namespace {

std::string program_icon(const MenuWindowFacts& window) {
  return window.exe_path.empty() ? std::string("fa:Light_WindowRestore") : "icon:" + window.exe_path;
}

std::string exe_name(const MenuWindowFacts& window) {
  if (window.exe_path.empty()) return window.process_name;
  const std::size_t cut = window.exe_path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? window.exe_path : window.exe_path.substr(cut + 1);
  return name.empty() ? window.process_name : name;
}

bool is_explorer(std::string_view process_name) { return text::equals_ascii_ci(process_name, "explorer"); }

}  // namespace

json::Value window_menu_payload(std::int64_t handle) { return json_object1("windowHandle", handle); }

MenuNode window_menu_node(MenuWindowCatalogue& windows, const MenuWindowFacts& window) {
  MenuNode node = menu_folder_node(windows.menu_title(window), "window", window_menu_payload(window.window_handle),
                                   program_icon(window), MenuChildSource::window_actions(window.window_handle));
  node.invoke_mode = "InvokeAndExpand";
  node.description = window.title;
  node.has_context_menu = true;
  json::Object facts;
  facts.push_back("title", windows.display_title(window));
  facts.push_back("app", windows.app_name(window));
  facts.push_back("exe", exe_name(window));
  facts.push_back("pid", window.pid);
  facts.push_back("foreground", window.foreground);
  facts.push_back("topmost", window.topmost);
  facts.push_back("minimized", window.minimized);
  facts.push_back("maximized", window.maximized);
  facts.push_back("opacity", static_cast<std::int64_t>(std::lround(window.alpha * 100.0 / 255.0)));
  facts.push_back("penetrate", window.penetrate);
  node.visual = json_object1("window", std::move(facts));
  return node;
}

MenuNode window_group_menu_node(MenuWindowCatalogue& windows, const MenuWindowGroup& group) {
  const MenuWindowFacts& lead = group.front().minimized ? group.back() : group.front();
  std::vector<std::int64_t> handles;
  handles.reserve(group.size());
  bool foreground = false;
  for (const auto& window : group) {
    handles.push_back(window.window_handle);
    foreground = foreground || window.foreground;
  }
  MenuNode node = menu_folder_node(windows.group_title(lead), "window-group", window_menu_payload(lead.window_handle),
                                   program_icon(lead), MenuChildSource::window_list(std::move(handles)));
  node.invoke_mode = "InvokeAndExpand";
  node.description = lead.title;
  node.has_context_menu = true;
  json::Object facts;
  facts.push_back("app", windows.app_name(lead));
  facts.push_back("count", group.size());
  facts.push_back("recent", windows.display_title(lead));
  facts.push_back("foreground", foreground);
  node.visual = json_object1("windowGroup", std::move(facts));
  return node;
}

std::vector<MenuNode> window_list_menu_nodes(const MenuServices& services, const MenuContext& context,
                                             bool for_target) {
  std::vector<MenuNode> nodes;
  if (services.windows) {
    auto& windows = *services.windows;
    const auto left_out = static_cast<std::int64_t>(context.excluded_window);
    const bool grouping = context.menu_settings.grouping;
    std::vector<MenuWindowGroup> entries;
    if (for_target) {
      auto target = static_cast<std::int64_t>(context.target_window);
      if (target == 0 && !services.headless) target = windows.under_cursor().value_or(0);
      entries = windows.list_for_target(left_out, target, grouping);
    } else {
      entries = windows.list(left_out, grouping);
    }
    for (const auto& entry : entries) {
      if (entry.empty()) continue;
      nodes.push_back(entry.size() == 1 ? window_menu_node(windows, entry.front())
                                        : window_group_menu_node(windows, entry));
    }
  }
  if (for_target) {
    nodes.push_back(menu_separator_node());
    nodes.push_back(settings_menu_node("menu_global"));
  }
  return nodes;
}

MenuNode window_check_item(std::string title, std::string role, std::int64_t handle, bool checked) {
  MenuNode node = menu_command_node(std::move(title), std::move(role), window_menu_payload(handle));
  node.kind = "Check";
  node.keep_open_on_invoke = true;
  node.is_checked = checked;
  return node;
}

std::vector<MenuNode> window_action_menu(const MenuServices& services, std::int64_t handle) {
  std::optional<MenuWindowFacts> window;
  if (services.windows) window = services.windows->describe(handle);
  const MenuWindowFacts facts = window.value_or(MenuWindowFacts{});
  std::vector<MenuNode> nodes;
  auto check = [&](std::string title, std::string role, bool checked, std::string icon) {
    MenuNode node = window_check_item(std::move(title), std::move(role), handle, checked);
    node.icon = std::move(icon);
    nodes.push_back(std::move(node));
  };
  check("置顶", "window-topmost", facts.topmost, "fa:Light_Thumbtack");
  if (!(window && is_explorer(facts.process_name))) {
    check("鼠标穿透", "window-penetrate", facts.penetrate, "fa:Light_MousePointer");
  }
  nodes.push_back(menu_separator_node());
  check("最小化", "window-min", facts.minimized, "fa:Light_WindowMinimize");
  check("最大化", "window-max", facts.maximized,
        facts.maximized ? "fa:Light_WindowRestore" : "fa:Light_WindowMaximize");
  MenuNode center =
      menu_command_node_with_icon("居中", "window-center", window_menu_payload(handle), "fa:Regular_SquareFull");
  center.description = "移动到当前窗口中心";
  nodes.push_back(std::move(center));
  MenuNode opacity =
      menu_command_node_with_icon("不透明度", "window-opacity", window_menu_payload(handle), "fa:Light_Adjust");
  opacity.kind = "Value";
  opacity.keep_open_on_invoke = true;
  opacity.value = MenuValueRange{26, 255, 1, static_cast<double>(facts.alpha)};
  nodes.push_back(std::move(opacity));
  nodes.push_back(menu_separator_node());
  nodes.push_back(menu_command_node_with_icon("关闭窗口", "window-close", window_menu_payload(handle), "fa:Light_Times"));
  MenuNode kill =
      menu_command_node_with_icon("结束进程", "window-kill", window_menu_payload(handle), "fa:Light_TimesCircle:red");
  if (window && facts.pid != 0) kill.description = "PID " + std::to_string(facts.pid);
  nodes.push_back(std::move(kill));
  return nodes;
}

std::vector<MenuNode> window_process_menu(const MenuServices& services, std::int64_t handle) {
  return window_entries_for_handle(services, handle);
}

bool class_name_looks_generated(std::string_view class_name) {
  if (class_name.find('-') == std::string_view::npos) return false;
  std::size_t run = 0;
  for (char c : class_name) {
    const bool hex = c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    run = hex ? run + 1 : 0;
    if (run >= 36) return true;
  }
  return false;
}

std::vector<MenuNode> build_window_entries(MenuWindowCatalogue& windows, const MenuWindowFacts& window) {
  const std::int64_t handle = window.window_handle;
  auto with_handle = [handle](json::Object payload) {
    payload.push_back("windowHandle", handle);
    return json::Value(std::move(payload));
  };
  const std::string position = std::to_string(window.x) + "," + std::to_string(window.y) + "," +
                               std::to_string(window.width) + "," + std::to_string(window.height);
  struct Row {
    std::string name;
    std::string value;
  };
  std::vector<Row> rows = {{"标题", window.title},
                           {"句柄", std::to_string(handle)},
                           {"类名", window.class_name},
                           {"进程名", window.process_name}};
  if (window.pid != 0) rows.push_back({"PID", std::to_string(window.pid)});
  rows.push_back({"进程路径", window.exe_path});
  rows.push_back({"位置", position});

  std::vector<MenuNode> nodes;
  for (const auto& row : rows) {
    json::Object payload;
    payload.push_back("text", row.value);
    MenuNode node = menu_command_node_with_icon("复制" + row.name + ":  " + row.value, "window-copy",
                                                with_handle(std::move(payload)), "fa:Light_Copy");
    node.description = row.value;
    const std::string label = row.name == "进程路径" ? "路径" : row.name == "进程名" ? "进程" : row.name;
    const std::string shown = row.name == "位置" ? std::to_string(window.x) + ", " + std::to_string(window.y) +
                                                       " · " + std::to_string(window.width) + " × " +
                                                       std::to_string(window.height)
                                                 : row.value;
    json::Object field;
    field.push_back("label", label);
    field.push_back("value", shown);
    node.visual = json_object1("field", std::move(field));
    node.is_enabled = !row.value.empty();
    nodes.push_back(std::move(node));
  }
  const std::string all = windows.info_text(window);
  json::Object all_payload;
  all_payload.push_back("text", all);
  MenuNode copy_all =
      menu_command_node_with_icon("复制全部信息", "window-copy", with_handle(std::move(all_payload)), "fa:Light_Copy");
  copy_all.description = all;
  nodes.push_back(std::move(copy_all));
  nodes.push_back(menu_separator_node());

  json::Object locate;
  locate.push_back("path", window.exe_path);
  MenuNode open_folder = menu_command_node_with_icon("打开进程所在文件夹", "window-locate",
                                                     with_handle(std::move(locate)), "fa:Light_FolderOpen");
  open_folder.description = window.exe_path;
  nodes.push_back(std::move(open_folder));
  const bool explorer = is_explorer(window.process_name);
  if (explorer) {
    json::Object open;
    open.push_back("path", window.exe_path);
    nodes.push_back(menu_command_node_with_icon("打开新的 " + window.process_name + " 窗口", "window-open-exe",
                                                with_handle(std::move(open)), program_icon(window)));
  }
  if (!class_name_looks_generated(window.class_name)) {
    json::Object close;
    close.push_back("className", window.class_name);
    MenuNode node = menu_command_node_with_icon("关闭所有 " + window.class_name + " 窗口", "window-close-class",
                                                with_handle(std::move(close)), "fa:Light_Times");
    node.description = "用类名匹配窗口，然后 close";
    nodes.push_back(std::move(node));
  }
  nodes.push_back(menu_separator_node());
  json::Object kill;
  kill.push_back("processName", window.process_name);
  MenuNode kill_all = menu_command_node_with_icon(
      explorer ? "重启" + window.process_name : "结束所有 " + window.process_name + " 进程", "window-kill-all",
      with_handle(std::move(kill)), "fa:Light_TimesCircle:red");
  kill_all.description = "用进程名匹配进程，然后 kill";
  nodes.push_back(std::move(kill_all));
  return nodes;
}

std::vector<MenuNode> window_entries_for_handle(const MenuServices& services, std::int64_t handle) {
  if (!services.windows) return {};
  auto window = services.windows->describe(handle);
  if (!window) return {};
  return build_window_entries(*services.windows, *window);
}

}  // namespace vantrell
