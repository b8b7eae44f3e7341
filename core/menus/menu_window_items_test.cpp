#include "core/menus/menu_window_items.h"

#include <gtest/gtest.h>

#include "core/menus/menu_child_loading.h"
#include "core/menus/menu_context_menus.h"
#include "core/menus/menu_test_support.h"

namespace vantrell {
namespace {

using menu_test::compact;
using menu_test::roles;
using menu_test::titles;

class MenuWindowItemsTest : public ::testing::Test {
 protected:
  menu_test::MenuDesk desk;
  menu_test::FakeWindows& windows() { return *desk.windows; }
};

TEST_F(MenuWindowItemsTest, WindowItemLabelsIconsAndOpacity) {
  MenuWindowFacts w = menu_test::window(-2, "Doc");
  w.foreground = w.topmost = w.maximized = true;
  w.exe_path = "C:\\Apps\\notepad.exe";
  w.alpha = 128;
  MenuNode node = window_menu_node(windows(), w);
  EXPECT_EQ(node.title, "【前台】【置顶】【最大化】Doc");
  EXPECT_EQ(node.icon, "icon:C:\\Apps\\notepad.exe");
  EXPECT_EQ(node.role, "window");
  EXPECT_EQ(compact(node.payload), R"({"windowHandle":-2})");
  EXPECT_EQ(node.invoke_mode, "InvokeAndExpand");
  EXPECT_EQ(node.child_source->kind, MenuSourceKind::WindowActions);
  EXPECT_EQ(compact(*node.visual),
            R"({"window":{"title":"Doc","app":"notepad app","exe":"notepad.exe","pid":100,"foreground":true,)"
            R"("topmost":true,"minimized":false,"maximized":true,"opacity":50,"penetrate":false}})");
  for (auto [alpha, opacity] : {std::pair{255, "100"}, std::pair{0, "0"}}) {
    w.alpha = static_cast<std::uint8_t>(alpha);
    EXPECT_EQ(compact(*window_menu_node(windows(), w).visual->find("window")->find("opacity")), opacity);
  }
  w.exe_path.clear();
  EXPECT_EQ(window_menu_node(windows(), w).icon, "fa:Light_WindowRestore");
}

TEST_F(MenuWindowItemsTest, GroupTakesTheLastWindowWhenTheFirstIsMinimised) {
  MenuWindowGroup group = {menu_test::window(1, "a"), menu_test::window(2, "b"), menu_test::window(3, "c")};
  group[0].minimized = true;
  group[1].foreground = true;
  MenuNode node = window_group_menu_node(windows(), group);
  EXPECT_EQ(node.title, "notepad c");
  EXPECT_EQ(compact(node.payload), R"({"windowHandle":3})");
  EXPECT_EQ(node.child_source->window_handles, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(compact(*node.visual), R"({"windowGroup":{"app":"notepad app","count":3,"recent":"c","foreground":true}})");
}

TEST_F(MenuWindowItemsTest, WindowListsForAllAndForATarget) {
  MenuContext context;
  EXPECT_TRUE(window_list_menu_nodes(desk.services(), context, false).empty());
  EXPECT_EQ(titles(window_list_menu_nodes(desk.services(), context, true)), (std::vector<std::string>{"-", "全局菜单设置"}));

  windows().windows = {menu_test::window(1, "a"), menu_test::window(2, "b", "calc"), menu_test::window(3, "c")};
  windows().cursor_window = 2;
  context.excluded_window = 2;
  EXPECT_EQ(titles(window_list_menu_nodes(desk.services(), context, false)), (std::vector<std::string>{"a", "c"}));
  context.menu_settings.grouping = true;
  context.excluded_window = 0;
  EXPECT_EQ(roles(window_list_menu_nodes(desk.services(), context, false)),
            (std::vector<std::string>{"window-group", "window"}));
  window_list_menu_nodes(desk.services(), context, true);
  EXPECT_EQ(windows().last_target, 2);  // the window under the cursor
  auto headless = desk.services();
  headless.headless = true;
  window_list_menu_nodes(headless, context, true);
  EXPECT_EQ(windows().last_target, 0);
}

TEST_F(MenuWindowItemsTest, ActionMenuFollowsTheWindowState) {
  MenuWindowFacts w = menu_test::window(7, "x");
  w.maximized = true;
  w.alpha = 128;
  w.pid = 0;
  windows().windows = {w};
  auto nodes = window_action_menu(desk.services(), 7);
  EXPECT_EQ(titles(nodes), (std::vector<std::string>{"置顶", "鼠标穿透", "-", "最小化", "最大化", "居中", "不透明度", "-",
                                                     "关闭窗口", "结束进程"}));
  EXPECT_EQ(nodes[4].icon, "fa:Light_WindowRestore");
  EXPECT_EQ(nodes[4].is_checked, true);
  EXPECT_EQ(nodes[0].kind, "Check");
  EXPECT_EQ(compact(*menu_node_json(nodes[6]).find("value")), R"({"min":26.0,"max":255.0,"step":1.0,"current":128.0})");
  EXPECT_EQ(nodes[9].description, "");

  windows().windows[0].process_name = "Explorer";
  windows().windows[0].maximized = false;
  windows().windows[0].pid = 42;
  nodes = window_action_menu(desk.services(), 7);
  EXPECT_EQ(nodes.size(), 9u);
  EXPECT_EQ(nodes[1].kind, "Separator");
  EXPECT_EQ(nodes[3].icon, "fa:Light_WindowMaximize");
  EXPECT_EQ(nodes[8].description, "PID 42");

  // A closed window: everything off, opacity 255, click-through present.
  nodes = window_action_menu(desk.services(), -9);
  EXPECT_EQ(nodes.size(), 10u);
  EXPECT_EQ(compact(nodes[0].payload), R"({"windowHandle":-9})");
  EXPECT_EQ(nodes[6].value->current, 255);
}

TEST_F(MenuWindowItemsTest, WindowEntriesOfExplorer) {
  MenuWindowFacts w = menu_test::window(5, "Docs", "explorer");
  w.pid = 0;
  w.class_name = "CabinetWClass";
  w.exe_path = "C:\\Windows\\explorer.exe";
  w.x = -8;
  w.y = -8;
  w.width = 1936;
  w.height = 1056;
  auto nodes = build_window_entries(windows(), w);
  EXPECT_EQ(titles(nodes),
            (std::vector<std::string>{"复制标题:  Docs", "复制句柄:  5", "复制类名:  CabinetWClass", "复制进程名:  explorer",
                                      "复制进程路径:  C:\\Windows\\explorer.exe", "复制位置:  -8,-8,1936,1056",
                                      "复制全部信息", "-", "打开进程所在文件夹", "打开新的 explorer 窗口",
                                      "关闭所有 CabinetWClass 窗口", "-", "重启explorer"}));
  EXPECT_EQ(compact(*nodes[5].visual), R"({"field":{"label":"位置","value":"-8, -8 · 1936 × 1056"}})");
  EXPECT_EQ(compact(nodes[5].payload), R"({"text":"-8,-8,1936,1056","windowHandle":5})");
  EXPECT_EQ(compact(*nodes[3].visual->find("field")->find("label")), R"("进程")");

  MenuWindowFacts other = menu_test::window(6, "", "app");
  other.pid = 12;
  other.class_name = "Win-00000000-0000-0000-0000-000000000000";
  nodes = build_window_entries(windows(), other);
  EXPECT_EQ(nodes[4].title, "复制PID:  12");
  EXPECT_FALSE(nodes[0].is_enabled);  // empty title
  EXPECT_EQ(nodes[5].icon, "fa:Light_Copy");
  EXPECT_EQ(titles(nodes).back(), "结束所有 app 进程");
  for (const auto& title : titles(nodes)) EXPECT_EQ(title.find("关闭所有"), std::string::npos);
  EXPECT_TRUE(class_name_looks_generated("x-0123456789abcdef0123456789abcdef0123"));
  EXPECT_FALSE(class_name_looks_generated("Notepad"));
}

TEST_F(MenuWindowItemsTest, WindowListSourceSkipsClosedWindows) {
  windows().windows = {menu_test::window(1, "a"), menu_test::window(3, "c")};
  MenuLoadRequest request;
  auto list = load_child_source(desk.services(), MenuChildSource::window_list({3, 2, 1}), request);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"c", "a"}));
  list = load_child_source(desk.services(), MenuChildSource::window_list({}), request);
  EXPECT_EQ(titles(list.nodes), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(load_child_source(desk.services(), MenuChildSource::window_process_actions(9), request).nodes.empty());
}

TEST_F(MenuWindowItemsTest, WindowContextMenus) {
  windows().windows = {menu_test::window(4, "w")};
  windows().foreground_handle = 4;
  auto menu = [&](const char* role, json::Value payload) {
    return titles(build_node_context_menu(desk.services(), std::string(role), payload, {}, 0, std::nullopt).nodes);
  };
  EXPECT_EQ(menu("window", json_object1("windowHandle", "4")).front(), "全局菜单设置");  // a text is no handle
  EXPECT_EQ(menu("window", json_object1("windowHandle", 4)).front(), "复制标题:  w");
  EXPECT_TRUE(menu("window-group", json::Object{}).empty());
  EXPECT_EQ(menu("window-group", json_object1("windowHandle", 4)).size(), 13u);
}

}  // namespace
}  // namespace vantrell
