#include "core/menus/menu_list_items.h"

#include <gtest/gtest.h>

#include "core/menus/menu_context_menus.h"
#include "core/menus/menu_favorite_items.h"
#include "core/menus/menu_global_items.h"
#include "core/menus/menu_test_support.h"
#include "core/records/tovrask_action_run_uri.h"

namespace vantrell {
namespace {

using menu_test::compact;
using menu_test::roles;
using menu_test::titles;

json::Value action(const char* title, std::optional<json::Value> group = std::nullopt, const char* key = "Group") {
  json::Object object;
  object.push_back("Title", title);
  if (group) object.push_back(key, *group);
  return object;
}

TEST(MenuTextActionItemsTest, GroupsAndUngroupedActions) {
  MenuServices services;
  EXPECT_EQ(titles(text_action_menu_nodes(services, {}).nodes), (std::vector<std::string>{"-", "文本操作设置"}));

  auto list = text_action_menu_nodes(services, {action("1", json::Value("A")), action("2", json::Value("B")),
                                                action("3", json::Value("A")), action("4"), action("5")});
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"A", "B", "4", "5", "-", "文本操作设置"}));
  EXPECT_EQ(list.nodes[0].children.size(), 2u);
  EXPECT_EQ(list.extra.size(), 3u);
  EXPECT_EQ(compact(list.nodes[0].payload), R"({"group":"A"})");
  EXPECT_EQ(compact(list.nodes[2].payload), R"({"actionId":"3"})");
  EXPECT_FALSE(list.nodes[0].keep_open_on_invoke);
  EXPECT_FALSE(list.nodes[0].child_source);

  std::vector<json::Value> many;
  for (const char* g : {"a", "b", "c", "d", "e"}) many.push_back(action(g, json::Value(g)));
  EXPECT_EQ(titles(text_action_menu_nodes(services, many).nodes),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "-", "文本操作设置"}));
  many.push_back(action("loose"));
  EXPECT_EQ(titles(text_action_menu_nodes(services, many).nodes),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "*未分组*", "-", "文本操作设置"}));

  // Group rules: Group null beats group; an empty Group is ungrouped; case matters.
  json::Object both;
  both.push_back("Title", "n");
  both.push_back("Group", json::Value());
  both.push_back("group", "X");
  auto rules = text_action_menu_nodes(services, {both, action("g", json::Value("X"), "group"), action("e", json::Value("")),
                                                 action("l", json::Value("a")), action("u", json::Value("A"))});
  EXPECT_EQ(titles(rules.nodes), (std::vector<std::string>{"X", "a", "A", "n", "e", "-", "文本操作设置"}));

  std::vector<json::Value> thirteen(13, action("t"));
  auto twelfth = text_action_menu_nodes(services, thirteen);
  EXPECT_EQ(compact(twelfth.nodes[12].payload), R"({"actionId":"12"})");
}

TEST(MenuBookmarkItemsTest, BookmarksFoldersAndRoot) {
  MenuServices services;
  services.remote_icon_base = "https://r";
  BookmarkNode link{"1", "", "https://example.com/x", {}};
  MenuNode item = bookmark_menu_node(services, link);
  EXPECT_EQ(item.title, "");
  EXPECT_EQ(item.role, "bookmark");
  EXPECT_EQ(compact(item.payload), R"({"url":"https://example.com/x","id":"1","title":""})");
  EXPECT_EQ(item.description, "https://example.com/x");

  BookmarkNode empty_folder{"2", "", "", {}};
  MenuNode folder = bookmark_menu_node(services, empty_folder);
  EXPECT_EQ(folder.title, "书签");
  EXPECT_EQ(compact(folder.payload), R"({"url":"","id":"2","title":""})");
  EXPECT_FALSE(folder.has_children);
  EXPECT_EQ(folder.child_source->kind, MenuSourceKind::BookmarkFolder);

  BookmarkNode root{"0", "Root", "", {link}};
  MenuNode root_item = bookmarks_root_menu_node(services, root);
  EXPECT_EQ(root_item.role, "bookmark");
  EXPECT_EQ(root_item.icon, "https://r/bookmarks.svg");
  MenuNode none = bookmarks_root_menu_node(services, std::nullopt);
  EXPECT_EQ(none.title, "浏览器书签");
  EXPECT_EQ(none.kind, "Command");
  EXPECT_EQ(compact(none.payload), "{}");
}

FavorRecord favorite(std::string id, std::optional<std::string> parent, bool folder, std::string name,
                     ClipKind kind = ClipKind::TextClipItem) {
  FavorRecord record;
  record.id = std::move(id);
  record.parent_id = std::move(parent);
  record.is_folder = folder;
  record.name = std::move(name);
  record.kind = kind;
  return record;
}

class MenuFavoriteItemsTest : public ::testing::Test {
 protected:
  MenuFavoriteItemsTest() {
    EXPECT_TRUE(desk.fs->create_directory_all("C:\\f"));
    EXPECT_TRUE(desk.fs->write_file("C:\\f\\a.txt", "x"));
    services = desk.services();
    services.remote_icon_base = "https://r";
  }
  menu_test::MenuDesk desk;
  MenuServices services;
  MenuContext context;
};

TEST_F(MenuFavoriteItemsTest, FileLinkAndActionFavourites) {
  FavorRecord file = favorite("f", std::nullopt, false, "files", ClipKind::FileClipItem);
  file.file_paths = {"C:\\f\\a.txt", ""};
  auto nodes = favorite_item_menu_nodes(services, file, context);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_TRUE(nodes[0].is_enabled);
  EXPECT_FALSE(nodes[1].is_enabled);
  file.file_paths.clear();
  file.body_text = "  C:\\f\\a.txt  ";
  EXPECT_EQ(compact(favorite_item_menu_nodes(services, file, context)[0].payload),
            R"({"path":"C:\\f\\a.txt","isDirectory":false})");
  file.body_text = "  ";
  EXPECT_EQ(favorite_item_menu_nodes(services, file, context)[0].role, "favor");

  FavorRecord link = favorite("l", std::nullopt, false, "L", ClipKind::LinkClipItem);
  const std::pair<const char*, const char*> icons[] = {
      {"https://host.example/p?q=1", "https://r/favicon/get/host.example"},
      {"mailto:someone@example.com", "fa:Light_Link"},
      {"https://", "fa:Light_Link"},
  };
  for (auto [url, icon] : icons) {
    link.body_text = url;
    MenuNode node = favorite_item_menu_nodes(services, link, context)[0];
    EXPECT_EQ(node.icon, icon) << url;
    EXPECT_EQ(node.role, "favor-link");
  }
  EXPECT_EQ(compact(favorite_item_menu_nodes(services, link, context)[0].payload),
            R"({"favorId":"l","url":"https://","title":"L"})");

  FavorRecord text_menu = favorite("t", std::string("p"), false, "  ", ClipKind::ActionClipItem);
  text_menu.body_text = R"({"Id":"a1","SourceActionInfo":{"Id":")" + std::string(builtin_template_id(4)) + "\"}}";
  MenuNode builtin = favorite_item_menu_nodes(services, text_menu, context)[0];
  EXPECT_EQ(builtin.title, "文本替换");
  EXPECT_EQ(builtin.child_source->kind, MenuSourceKind::TextActions);
  text_menu.name = "My";
  EXPECT_EQ(favorite_item_menu_nodes(services, text_menu, context)[0].title, "My");
  text_menu.body_text = R"({"Id":"a1","SourceActionInfo":{"Id":")" + std::string(builtin_template_id(5)) + "\"}}";
  EXPECT_EQ(compact(favorite_item_menu_nodes(services, text_menu, context)[0].payload), R"({"favorId":"p"})");
  text_menu.body_text = "{broken";
  EXPECT_EQ(favorite_item_menu_nodes(services, text_menu, context)[0].role, "favor");
}

TEST_F(MenuFavoriteItemsTest, FoldersAreBuiltWholeAsStaticFolders) {
  context.favorites = {favorite("g", std::nullopt, true, "group"), favorite("f1", std::string("g"), true, "one"),
                       favorite("f2", std::string("f1"), true, "two"), favorite("x", std::string("f2"), false, "leaf"),
                       favorite("y", std::string("g"), false, "sibling")};
  auto list = favorite_group_menu_nodes(services, context.favorites, "g", context);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"one", "sibling"}));
  EXPECT_EQ(list.nodes[0].role, "favor-folder");
  EXPECT_EQ(list.extra.size(), 2u);  // "two" and "leaf"
  EXPECT_EQ(list.nodes[0].children.size(), 1u);

  context.favorites[0].children = {"y", "gone"};
  EXPECT_EQ(titles(favorite_group_menu_nodes(services, context.favorites, "g", context).nodes),
            (std::vector<std::string>{"sibling"}));
}

TEST_F(MenuFavoriteItemsTest, GlobalMenu) {
  context.menu_settings.show_adder_menu_item = false;
  context.menu_settings.show_window_menu_item = false;
  context.menu_settings.show_setting_item = false;
  EXPECT_TRUE(global_menu_nodes(services, context).nodes.empty());

  context.menu_settings.show_adder_menu_item = true;
  context.menu_settings.show_window_menu_item = true;
  context.menu_settings.show_setting_item = true;
  desk.windows->windows = {menu_test::window(1, "w")};
  auto list = global_menu_nodes(services, context);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"添加选中", "w", "-", "全局菜单设置"}));
  EXPECT_EQ(compact(list.nodes[0].payload), R"({"parentId":null})");

  context.foreground_class_name = "#32770";
  context.reopen_paths = {"D:\\a"};
  list = global_menu_nodes(services, context);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"打开的文件夹", "最近使用的文件", "-", "全局菜单设置"}));
  EXPECT_EQ(list.nodes[0].description, "D:\\a");

  context.foreground_class_name.clear();
  context.menu_settings.expand_window_menu = false;
  context.menu_settings.show_setting_item = false;
  context.favorites = {favorite("g1", std::nullopt, true, "G1"), favorite("a", std::string("g1"), false, "A"),
                       favorite("g2", std::nullopt, true, "G2"), favorite("b", std::string("g2"), false, "B")};
  context.matching_bindings = {{"missing", false}};
  list = global_menu_nodes(services, context);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"添加选中", "窗口管理", "A"}));
  EXPECT_EQ(compact(list.nodes[0].payload), R"({"parentId":"g1"})");
  context.matching_bindings = {{"g2", true}, {"g1", false}};
  list = global_menu_nodes(services, context);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"添加选中", "窗口管理", "B", "G1"}));
  EXPECT_EQ(list.nodes[3].children.size(), 1u);
  EXPECT_EQ(list.extra.size(), 1u);
}

TEST(MenuContextMenusTest, ByRole) {
  MenuServices services;
  auto menu = [&](std::optional<std::string> role, json::Value payload, std::optional<std::string> clip = std::nullopt) {
    return build_node_context_menu(services, role, payload, {}, 0, clip).nodes;
  };
  EXPECT_TRUE(menu("File", json::Object{}).empty());
  EXPECT_TRUE(menu(std::nullopt, json::Object{}).empty());
  json::Object root_and_path;
  root_and_path.push_back("root", true);
  root_and_path.push_back("path", "C:\\x");
  EXPECT_EQ(titles(menu("file", root_and_path)),
            (std::vector<std::string>{"添加目录…", "添加已打开的文件夹…", "-", "文件菜单设置"}));
  EXPECT_EQ(menu("file", json_object1("path", ""), std::string("C:\\Temp")).size(), 5u);
  EXPECT_TRUE(menu("recent-files", json::Object{}).empty());

  for (auto recorded : {json::Value(), json::Value("5"), json::Value(1.5)}) {
    json::Object payload;
    payload.push_back("path", "D:\\a");
    if (!recorded.is_null()) payload.push_back("recordedAt", recorded);
    EXPECT_EQ(menu("reopen", payload).size(), 4u);
  }
  json::Object recorded;
  recorded.push_back("path", "D:\\a");
  recorded.push_back("recordedAt", 5);
  EXPECT_EQ(roles(menu("reopen", recorded)),
            (std::vector<std::string>{"reopen", "reopen-remove", "file-copy-path", "file-add-custom", "reopen-manage"}));

  EXPECT_TRUE(menu("bookmark", json_object1("url", "")).empty());
  auto bookmark = menu("bookmark", json_object1("url", "https://x"));
  ASSERT_EQ(bookmark.size(), 3u);
  EXPECT_FALSE(bookmark[2].is_enabled);

  json::Object text_both;
  text_both.push_back("actionId", "3");
  text_both.push_back("group", "g");
  EXPECT_EQ(titles(menu("text", text_both)), (std::vector<std::string>{"编辑", "删除"}));
  EXPECT_TRUE(menu("text", json_object1("group", 1)).empty());
  EXPECT_EQ(titles(menu("text", json_object1("root", true))), (std::vector<std::string>{"添加", "文本操作设置"}));

  EXPECT_EQ(compact(menu("favor", json_object1("favorId", "f"))[0].payload), R"({"favorId":"f","parentId":null})");
  EXPECT_EQ(menu("favor-folder", json_object1("favorId", "f")).back().title, "删除");
  EXPECT_EQ(menu("favor-add", json_object1("parentId", "p")).back().title, "全局菜单设置");
  EXPECT_EQ(titles(menu("reopen-root", json::Object{})), (std::vector<std::string>{"管理重开历史…"}));
  EXPECT_TRUE(menu("bookmark-folder", json::Object{}).empty());
}

}  // namespace
}  // namespace vantrell
