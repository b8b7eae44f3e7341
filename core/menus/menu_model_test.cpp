#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_snapshot.h"
#include "core/menus/menu_test_support.h"

namespace vantrell {
namespace {

using menu_test::compact;

TEST(MenuNodeTest, JsonFormKeepsKeyOrderAndOptionalParts) {
  MenuNode separator = menu_separator_node();
  EXPECT_EQ(compact(menu_node_json(separator)),
            R"({"id":")" + separator.id +
                R"(","kind":"Separator","title":"","description":"","icon":"","isEnabled":false,"invokeMode":"None",)"
                R"("keepOpenOnInvoke":false,"hasChildren":false,"hasContextMenu":false,"role":null,"payload":null})");
  EXPECT_EQ(separator.id.size(), 32u);
  EXPECT_EQ(separator.id.find_first_not_of("0123456789abcdef"), std::string::npos);

  MenuNode node = menu_command_node("t", "r", json_object1("k", 1));
  node.is_checked = true;
  node.value = MenuValueRange{26, 255, 1, std::numeric_limits<double>::infinity()};
  node.visual = json_object1("opacity", 0.5);
  node.children = {"hidden"};
  const std::string text = compact(menu_node_json(node));
  EXPECT_NE(text.find(R"("payload":{"k":1},"check":{"isChecked":true},"value":{"min":26.0,"max":255.0,"step":1.0,"current":null},"visual":{"opacity":0.5}})"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
}

TEST(MenuNodeTest, SettingsItemTitlesByPage) {
  const std::pair<const char*, const char*> cases[] = {
      {"menu", "全局菜单设置"},     {"menu_global", "全局菜单设置"}, {"menu_window", "全局菜单设置"},
      {"menu_file", "文件菜单设置"}, {"textAction", "文本操作设置"}, {"textaction", "文本操作设置"},
      {"TextAction", "设置"},        {"", "设置"},
  };
  for (auto [page, title] : cases) {
    MenuNode node = settings_menu_node(page);
    EXPECT_EQ(node.title, title) << page;
    EXPECT_EQ(node.role, "setting");
    EXPECT_EQ(node.icon, "fa:Light_Cog");
    EXPECT_EQ(compact(node.payload), std::string(R"({"page":")") + page + "\"}");
    EXPECT_EQ(node.kind, "Command");
    EXPECT_EQ(node.invoke_mode, "Invoke");
  }
  EXPECT_NE(settings_menu_node("menu").id, settings_menu_node("menu").id);
}

TEST(MenuNodeTest, FolderShape) {
  MenuNode folder = menu_folder_node("f", "r", json::Object{}, "i", MenuChildSource::of(MenuSourceKind::Drives));
  EXPECT_EQ(folder.kind, "Folder");
  EXPECT_EQ(folder.invoke_mode, "None");
  EXPECT_TRUE(folder.keep_open_on_invoke);
  EXPECT_TRUE(folder.has_children);
  EXPECT_FALSE(folder.has_context_menu);
  ASSERT_TRUE(folder.child_source);
  EXPECT_EQ(folder.child_source->kind, MenuSourceKind::Drives);
}

TEST(MenuPagingTest, PageSizeFromSettings) {
  const std::tuple<std::int32_t, bool, std::size_t> cases[] = {
      {3, false, 5}, {0, false, 5}, {-7, false, 5}, {6, false, 6}, {80, false, 50}, {15, false, 15}, {3, true, 10000},
  };
  for (auto [count, quick, size] : cases) {
    MenuGlobalSettings settings;
    settings.max_single_load_count = count;
    settings.quick_load_submenu = quick;
    EXPECT_EQ(menu_page_size(settings), size) << count << " " << quick;
  }
}

class MenuSnapshotTest : public ::testing::Test {
 protected:
  MenuSnapshotTest() {
    MenuSnapshot snapshot;
    snapshot.session_id = "s";
    snapshot.context.menu_settings.max_single_load_count = 5;
    MenuNode folder = menu_folder_node("f", "r", json::Object{}, "", MenuChildSource::of(MenuSourceKind::Empty));
    folder_id = folder.id;
    for (int i = 1; i <= 12; ++i) {
      MenuNode child = menu_command_node(std::to_string(i), "c", json::Value());
      folder.children.push_back(child.id);
      snapshot.nodes.emplace(child.id, child);
    }
    snapshot.nodes.emplace(folder.id, folder);
    table.emplace("s", std::move(snapshot));
  }
  std::vector<std::string> page_titles(const json::Value& page) {
    std::vector<std::string> out;
    for (const auto& item : *page.find("items")->as_array()) out.push_back(*item.find("title")->as_string());
    return out;
  }

  MenuSnapshotTable table;
  std::string folder_id;
};

TEST_F(MenuSnapshotTest, TwelveChildrenInPagesOfFiveThenAnEmptyPage) {
  auto first = menu_children_page(table, "s", folder_id, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(page_titles(*first), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(compact(*first->find("hasMore")), "true");
  EXPECT_EQ(compact(*first->find("nextCursor")), R"("more")");
  EXPECT_EQ(page_titles(*menu_children_page(table, "s", folder_id, false)),
            (std::vector<std::string>{"6", "7", "8", "9", "10"}));
  auto third = menu_children_page(table, "s", folder_id, false);
  EXPECT_EQ(page_titles(*third), (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(compact(*third->find("hasMore")), "false");
  EXPECT_EQ(compact(*third->find("nextCursor")), "null");
  auto after = menu_children_page(table, "s", folder_id, false);
  EXPECT_TRUE(page_titles(*after).empty());
  EXPECT_EQ(compact(*after->find("status")), R"("Empty")");
  // A first-page request starts over.
  EXPECT_EQ(page_titles(*menu_children_page(table, "s", folder_id, true)).front(), "1");
}

TEST_F(MenuSnapshotTest, FurtherChildrenKeepHasMore) {
  table.at("s").nodes.at(folder_id).further_children = {"x"};
  table.at("s").context.menu_settings.quick_load_submenu = true;
  auto page = menu_children_page(table, "s", folder_id, true);
  EXPECT_EQ(page_titles(*page).size(), 12u);
  EXPECT_EQ(compact(*page->find("hasMore")), "true");
}

TEST_F(MenuSnapshotTest, PageStatusFollowsItemsAndMessage) {
  const std::vector<std::string> missing = {"missing"};
  EXPECT_EQ(compact(*menu_page_json({}, {}, "书签为空", false).find("status")), R"("Error")");
  EXPECT_EQ(compact(*menu_page_json({}, missing, "", false).find("status")), R"("Empty")");
}

TEST_F(MenuSnapshotTest, LookupsAndPatches) {
  EXPECT_EQ(find_menu_node(table, "x", folder_id).error(), "Session not found");
  EXPECT_EQ(find_menu_node(table, "s", "nope").error(), "Node not found");
  EXPECT_EQ(find_menu_node(table, "s", folder_id)->children.size(), 12u);

  // A value patch stores beyond max unchanged; a node without a range stays without.
  MenuNode value = menu_command_node("v", "r", json::Value());
  value.value = MenuValueRange{26, 255, 1, 128};
  const std::string value_id = value.id;
  table.at("s").nodes.emplace(value_id, value);
  auto patched = set_menu_node_value(table, "s", value_id, 300);
  EXPECT_EQ(compact(*patched->find("value")->find("current")), "300.0");
  auto plain = set_menu_node_value(table, "s", folder_id, 3);
  EXPECT_EQ(plain->find("value"), nullptr);
  EXPECT_EQ(compact(*set_menu_node_checked(table, "s", folder_id, true)->find("check")), R"({"isChecked":true})");

  set_menu_snapshot_windows(table, "s", 7, 0);
  set_menu_snapshot_windows(table, "s", 0, 42);
  EXPECT_EQ(table.at("s").context.source_window, 7u);
  EXPECT_EQ(table.at("s").context.target_window, 42u);
  set_menu_snapshot_windows(table, "missing", 1, 1);  // ignored

  const auto lists = menu_snapshot_folder_lists(table, "missing");
  EXPECT_TRUE(lists.opened_folders.empty());
  EXPECT_TRUE(lists.reopen_paths.empty());
}

TEST_F(MenuSnapshotTest, ClipFilesNodeIsFoundAgainForTheSamePaths) {
  auto first = ensure_clip_files_node(table, "s", "clip1", {"C:\\a", "C:\\b"});
  auto again = ensure_clip_files_node(table, "s", "clip1", {"C:\\a", "C:\\b"});
  auto more = ensure_clip_files_node(table, "s", "clip1", {"C:\\a", "C:\\b", "C:\\c"});
  ASSERT_TRUE(first && again && more);
  EXPECT_EQ(*first->find("id"), *again->find("id"));
  EXPECT_NE(*first->find("id"), *more->find("id"));
  EXPECT_EQ(compact(*first->find("role")), R"("clip-files")");
  EXPECT_EQ(compact(*first->find("payload")), R"({"clipId":"clip1"})");
}

TEST(MenuAppearanceTest, IconSizeAndLocation) {
  const std::pair<double, std::string> sizes[] = {{12, "20.0"}, {16, "20.8"}, {20, "26.0"}, {std::nan(""), "null"}};
  for (auto [font, icon] : sizes) {
    MenuGlobalSettings settings;
    settings.menu_font_size = font;
    auto style = super_menu_appearance_json(settings);
    EXPECT_EQ(compact(*style.find("iconSize")), std::isnan(font) ? "20.0" : icon) << font;
  }
  MenuGlobalSettings settings;
  EXPECT_EQ(compact(super_menu_appearance_json(settings)),
            R"({"menuFontSize":12.0,"iconSize":20.0,"menuMaxWidth":300.0,"showMenuLocation":0,"windowThumbnail":false})");
  EXPECT_EQ(menu_location_code("MouseAround"), 10);
  EXPECT_EQ(menu_location_code("centerscreen"), 5);
  EXPECT_EQ(menu_location_code("MOUSERIGHTBOTTOM"), 11);
  EXPECT_EQ(menu_location_code("mouse"), 0);
  EXPECT_EQ(menu_location_code("NA"), 0);
  EXPECT_EQ(default_super_menu_state().menu_settings.max_single_load_count, 15);
}

}  // namespace
}  // namespace vantrell
