#include "core/menus/menu_path_items.h"

#include <gtest/gtest.h>

#include "core/menus/menu_add_items.h"
#include "core/menus/menu_child_loading.h"
#include "core/menus/menu_file_actions.h"
#include "core/menus/menu_file_root.h"
#include "core/menus/menu_reopen_items.h"
#include "core/menus/menu_test_support.h"

namespace vantrell {
namespace {

using menu_test::compact;
using menu_test::roles;
using menu_test::titles;

class MenuPathItemsTest : public ::testing::Test {
 protected:
  MenuPathItemsTest() {
    EXPECT_TRUE(desk.fs->create_directory_all("C:\\Windows"));
    EXPECT_TRUE(desk.fs->create_directory_all("C:\\a"));
    EXPECT_TRUE(desk.fs->write_file("C:\\a\\b.txt", "x"));
  }
  menu_test::MenuDesk desk;
};

TEST_F(MenuPathItemsTest, PathItemsByPresence) {
  auto services = desk.services();
  MenuNode folder = path_menu_node(services, "C:\\Windows", true);
  EXPECT_EQ(folder.kind, "Folder");
  EXPECT_EQ(folder.title, "Windows");
  EXPECT_EQ(compact(folder.payload), R"({"path":"C:\\Windows","isDirectory":true})");
  EXPECT_EQ(folder.invoke_mode, "InvokeAndExpand");
  EXPECT_EQ(folder.description, "C:\\Windows");
  EXPECT_EQ(folder.child_source->kind, MenuSourceKind::FolderEntries);

  MenuNode file = path_menu_node(services, "C:\\a\\b.txt", false);
  EXPECT_EQ(file.kind, "Command");
  EXPECT_EQ(file.title, "b");
  EXPECT_EQ(compact(file.payload), R"({"path":"C:\\a\\b.txt","isDirectory":false})");
  EXPECT_TRUE(file.has_context_menu);

  MenuNode missing = path_menu_node(services, "D:\\gone\\x\\", true);
  EXPECT_EQ(missing.title, "x");
  EXPECT_FALSE(missing.is_enabled);
  EXPECT_FALSE(missing.role);
  EXPECT_EQ(missing.invoke_mode, "None");
  EXPECT_TRUE(missing.payload.is_null());

  services.probe_presence = [](std::string_view) { return PathProbe::Missing; };
  MenuNode network = path_menu_node(services, "\\\\server\\share\\dir", true);
  EXPECT_EQ(network.title, "dir");
  EXPECT_FALSE(network.is_enabled);
  EXPECT_EQ(network.role, "file");
  EXPECT_TRUE(network.has_context_menu);
  EXPECT_EQ(compact(network.payload), R"({"path":"\\\\server\\share\\dir"})");

  services.probe_presence = [](std::string_view) { return PathProbe::Unknown; };
  MenuNode unknown = path_menu_node(services, "\\\\server\\share\\r.pdf", true);
  EXPECT_TRUE(unknown.is_enabled);
  EXPECT_EQ(unknown.icon, "icon:.pdf");

  MenuNode this_pc = path_menu_node(desk.services(), "SHELL:::{20d04fe0-3aea-1069-a2d8-08002b30309d}", true);
  EXPECT_EQ(this_pc.title, "此电脑");
  EXPECT_EQ(this_pc.child_source->kind, MenuSourceKind::Drives);
  EXPECT_FALSE(this_pc.has_context_menu);
}

TEST_F(MenuPathItemsTest, OpenedFolderAndRecentFiles) {
  MenuNode empty = opened_folder_menu_items(desk.services(), {"", "", 77, true}, true);
  EXPECT_EQ(empty.title, "");
  EXPECT_EQ(empty.icon, "fa:Light_FolderOpen");
  EXPECT_EQ(compact(empty.payload), R"({"path":"","windowHandle":77})");
  MenuNode gone = opened_folder_menu_items(desk.services(), {"C:\\gone", "gone", 3, true}, true);
  EXPECT_FALSE(gone.is_enabled);
  EXPECT_EQ(gone.role, "opened-folder");

  EXPECT_EQ(compact(recent_files_menu_node(desk.services()).payload), R"({"path":"Microsoft/Windows/Recent"})");
  auto services = desk.services();
  services.environment = [](std::string_view) { return std::optional<std::string>("C:\\Users\\u\\AppData"); };
  EXPECT_EQ(compact(recent_files_menu_node(services).payload),
            R"({"path":"C:\\Users\\u\\AppData\\Microsoft/Windows/Recent"})");
}

TEST_F(MenuPathItemsTest, ReopenItems) {
  auto services = desk.services();
  EXPECT_EQ(reopen_display_name(services, "D:\\Work\\Proj\\"), "Proj");
  EXPECT_EQ(reopen_display_name(services, "\\\\//"), "\\\\//");
  EXPECT_EQ(reopen_display_name(services, "C:"), "C:");

  MenuNode root = reopen_root_menu_node(services, {"  ", "D:\\a\\b"});
  EXPECT_EQ(root.title, "重开：b");
  EXPECT_EQ(compact(root.payload), R"({"path":"D:\\a\\b"})");
  EXPECT_EQ(root.invoke_mode, "InvokeAndExpand");
  MenuNode empty_root = reopen_root_menu_node(services, {});
  EXPECT_EQ(empty_root.title, "重开");
  EXPECT_EQ(empty_root.invoke_mode, "Expand");

  EXPECT_EQ(titles(reopen_history_menu_nodes(services, {}, {}, json::Value("u"))),
            (std::vector<std::string>{"撤销移除", "管理重开历史…"}));
  auto list = reopen_history_menu_nodes(services, {"D:\\x", "D:\\y"}, {{"D:\\y", 55}}, std::nullopt);
  EXPECT_EQ(titles(list), (std::vector<std::string>{"x", "y", "-", "管理重开历史…"}));
  EXPECT_EQ(compact(list[0].payload), R"({"path":"D:\\x"})");
  EXPECT_EQ(compact(list[1].payload), R"({"path":"D:\\y","recordedAt":55})");
}

TEST_F(MenuPathItemsTest, FileItemMenus) {
  auto services = desk.services();
  auto folder = file_item_menu(services, "C:\\Windows", {}, 0);
  EXPECT_EQ(folder.nodes.size(), 13u);
  EXPECT_EQ(folder.extra.size(), 4u);
  EXPECT_EQ(titles(folder.nodes)[9], "添加到文件菜单");
  const MenuNode& more = folder.nodes[7];
  EXPECT_EQ(more.kind, "Folder");
  EXPECT_EQ(more.invoke_mode, "Expand");
  ASSERT_EQ(more.children.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(more.children[i], folder.extra[i].id);
  EXPECT_EQ(folder.extra[0].title, "复制带引号路径,例如:\"abc\"");

  desk.windows->windows = {menu_test::window(9, "t", "")};
  desk.windows->windows[0].exe_path = "C:\\p.exe";
  auto file = file_item_menu(services, "C:\\a\\b.txt", {"c:\\A\\B.TXT"}, 9);
  const auto names = titles(file.nodes);
  EXPECT_NE(std::find(names.begin(), names.end(), "从文件菜单移除文件"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "用 当前程序 打开"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "在 当前程序 中粘贴文件"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "打开方式"), names.end());
  auto open = std::find_if(file.nodes.begin(), file.nodes.end(), [](const MenuNode& n) { return n.role == "file-open-in-process"; });
  EXPECT_EQ(compact(open->payload), R"({"path":"C:\\a\\b.txt","exe":"C:\\p.exe","windowHandle":9})");

  auto missing = file_item_menu(services, "C:\\nope", {}, 0);
  EXPECT_EQ(roles(missing.nodes), (std::vector<std::string>{"file-locate", "file-copy", "file-copy-paste", "file-cut",
                                                            "file-copy-path", "file-copy-more", "file-properties",
                                                            "file-move-to", "file-recycle"}));
  auto listed = file_item_menu(services, "C:\\Windows\\", {"C:\\Windows"}, 0);
  EXPECT_EQ(titles(listed.nodes)[9], "添加到文件菜单");

  auto this_pc = file_item_menu(services, "SHELL:::{20d04fe0-3aea-1069-a2d8-08002b30309d}", {}, 0);
  EXPECT_EQ(titles(this_pc.nodes), (std::vector<std::string>{"在浏览栏打开", "复制完整路径", "-", "添加到文件菜单"}));
  EXPECT_EQ(compact(this_pc.nodes[0].payload), R"({"path":""})");
  EXPECT_EQ(file_item_menu(services, "shell:Downloads", {}, 0).nodes.size(), 3u);

  // The FileActions source passes an empty custom list.
  MenuLoadRequest request;
  request.custom_paths = {"C:\\Windows"};
  auto loaded = load_child_source(services, MenuChildSource::file_actions("C:\\Windows"), request);
  EXPECT_EQ(titles(loaded.nodes)[9], "添加到文件菜单");
}

TEST_F(MenuPathItemsTest, AddMenus) {
  EXPECT_EQ(compact(favorite_target_payload(json_object1("favorId", "F1"))), R"({"parentId":"F1","favorId":"F1"})");
  json::Object both;
  both.push_back("parentId", "P");
  both.push_back("favorId", "F");
  EXPECT_EQ(compact(favorite_target_payload(both)), R"({"parentId":"P","favorId":"P"})");
  EXPECT_EQ(compact(favorite_target_payload(json_object1("parent_id", "x"))), R"({"parentId":null,"favorId":null})");
  EXPECT_EQ(compact(favorite_target_payload(json_object1("parentId", json::Value()))),
            R"({"parentId":null,"favorId":null})");

  EXPECT_EQ(titles(favorite_add_menu(both, true, false)).back(), "删除");
  EXPECT_EQ(titles(favorite_add_menu(both, false, true)).back(), "全局菜单设置");
  EXPECT_EQ(favorite_add_menu(both, false, true).size(), 6u);
  EXPECT_EQ(roles(favorite_add_actions(both)),
            (std::vector<std::string>{"favor-add-clipboard", "favor-add-open-tabs", "favor-add-link"}));

  auto tabs = open_tab_menu_nodes(MenuChildSource::open_tab_list({{"T", "U", ""}}, std::nullopt,
                                                                 favorite_target_payload(json_object1("parentId", "P"))));
  EXPECT_EQ(tabs[0].icon, "fa:Light_Globe");
  EXPECT_EQ(compact(tabs[0].payload), R"({"parentId":"P","favorId":"P","url":"U","title":"T","icon":""})");
  auto none = open_tab_menu_nodes(MenuChildSource::open_tab_list({}, std::string("M"), json::Object{}));
  EXPECT_EQ(none[0].description, "M");
  EXPECT_EQ(compact(none[0].payload), R"({"message":"M"})");
  EXPECT_EQ(open_tab_menu_nodes(MenuChildSource::of(MenuSourceKind::OpenTabs))[0].description,
            "确认 Tovrask 插件与浏览器扩展已连接");

  auto services = desk.services();
  EXPECT_EQ(titles(add_opened_folder_choices(services, {}, {})), (std::vector<std::string>{"（当前没有打开的文件夹）"}));
  auto choices = add_opened_folder_choices(services, {{"C:\\Work", "", 1, true}, {"C:\\Other", "", 2, true}}, {"c:\\work"});
  EXPECT_EQ(titles(choices), (std::vector<std::string>{"已添加 · Work", "Other"}));
  EXPECT_EQ(choices[0].icon, "fa:Light_Check");
  EXPECT_EQ(choices[1].icon, "fa:Light_FolderPlus");
  EXPECT_EQ(compact(choices[1].payload), R"({"path":"C:\\Other","windowHandle":2})");
}

TEST_F(MenuPathItemsTest, FileMenuRoot) {
  MenuLoadRequest request;
  request.context.file_menu_settings.files = "C:\\a\r\n---\r\nC:\\Windows";
  request.context.file_menu_settings.show_extension = true;
  auto services = desk.services();
  services.drive_roots = [] { return std::vector<std::string>{"C:\\"}; };
  auto root = file_menu_root_nodes(services, request);
  const auto names = titles(root.nodes);
  // Expanded open folders with none open add nothing, not even a separator.
  EXPECT_EQ(names, (std::vector<std::string>{"添加目录…", "添加已打开的文件夹…", "-", "a", "-", "Windows", "-",
                                             "本地磁盘(C:)", "-", "最近使用的文件", "-", "文件菜单设置"}));
  EXPECT_EQ(roles(root.nodes)[3], "file");
  EXPECT_EQ(compact(root.nodes[3].payload), R"({"path":"C:\\a","isDirectory":true})");
  EXPECT_EQ(root.nodes[0].keep_open_on_invoke, true);
  EXPECT_EQ(root.nodes[1].child_source->kind, MenuSourceKind::AddOpenedFolderChoices);

  request.context.file_menu_settings.files.clear();
  request.context.file_menu_settings.expand_opened_folder = false;
  request.context.clipboard_path = "C:\\clip";
  auto plain = file_menu_root_nodes(services, request);
  EXPECT_EQ(titles(plain.nodes), (std::vector<std::string>{"添加目录…", "添加已打开的文件夹…", "粘贴路径添加", "-",
                                                           "打开的文件夹", "本地磁盘(C:)", "-", "最近使用的文件", "-",
                                                           "文件菜单设置"}));
  auto again = file_menu_root_nodes(services, request);
  EXPECT_NE(plain.nodes[0].id, again.nodes[0].id);
}

TEST_F(MenuPathItemsTest, OpenedFoldersSourceEndsWithTheReopenRoot) {
  MenuLoadRequest request;
  auto list = load_child_source(desk.services(), MenuChildSource::of(MenuSourceKind::OpenedFolders), request);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"重开"}));
  request.context.opened_folders = {{"C:\\a", "", 1, true}};
  list = load_child_source(desk.services(), MenuChildSource::of(MenuSourceKind::OpenedFolders), request);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"a", "-", "重开"}));
  EXPECT_TRUE(load_child_source(desk.services(), MenuChildSource::of(MenuSourceKind::Empty), request).nodes.empty());
  auto paths = load_child_source(desk.services(), MenuChildSource::path_list({"C:\\a\\b.txt", "C:\\a", "D:\\x"}), request);
  request.context.file_menu_settings.show_extension = false;
  EXPECT_EQ(titles(paths.nodes).size(), 3u);
  auto services = desk.services();
  services.drive_roots = [] { return std::vector<std::string>{"C:\\", "D:\\"}; };
  auto first = load_child_source(services, MenuChildSource::of(MenuSourceKind::Drives), request);
  auto second = load_child_source(services, MenuChildSource::of(MenuSourceKind::Drives), request);
  EXPECT_EQ(titles(first.nodes), titles(second.nodes));
  EXPECT_NE(first.nodes[0].id, second.nodes[0].id);
}

}  // namespace
}  // namespace vantrell
