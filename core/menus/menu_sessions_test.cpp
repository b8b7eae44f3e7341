#include "core/menus/menu_sessions.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "core/menus/menu_test_support.h"

namespace vantrell {
namespace {

using menu_test::compact;

std::string text_of(const json::Value& value, std::string_view key) {
  const json::Value* member = value.find(key);
  return member != nullptr && member->as_string() != nullptr ? *member->as_string() : std::string();
}

std::vector<std::string> item_titles(const json::Value& page) {
  std::vector<std::string> out;
  for (const auto& item : *page.find("items")->as_array()) out.push_back(text_of(item, "title"));
  return out;
}

std::vector<std::string> item_ids(const json::Value& page) {
  std::vector<std::string> out;
  for (const auto& item : *page.find("items")->as_array()) out.push_back(text_of(item, "id"));
  return out;
}

class MenuSessionsTest : public ::testing::Test {
 protected:
  MenuSessionsTest() : registry(desk.services()) {
    for (int i = 1; i <= 3; ++i) desk.windows->windows.push_back(menu_test::window(i, "w" + std::to_string(i)));
  }

  // A "super" session whose only root item is the window-management folder.
  std::pair<std::string, std::string> window_folder_session() {
    MenuContext context;
    context.menu_settings.show_adder_menu_item = false;
    context.menu_settings.expand_window_menu = false;
    context.menu_settings.show_setting_item = false;
    const json::Value reply = create_menu_session(registry, "super", json::Object{}, context);
    const json::Value& root = *reply.find("root");
    return {text_of(reply, "sessionId"), item_ids(root).at(0)};
  }

  menu_test::MenuDesk desk;
  MenuSessionRegistry registry;
};

TEST_F(MenuSessionsTest, RootVariantsByAction) {
  MenuContext context;
  auto bookmarks = create_menu_session(registry, "bookmarks", json::Object{}, context);
  EXPECT_EQ(text_of(bookmarks, "message"), "暂时无法获取浏览器书签，请稍后重试；若持续失败再检查扩展连接与书签权限");
  EXPECT_EQ(text_of(*bookmarks.find("root"), "status"), "Error");
  EXPECT_EQ(text_of(*bookmarks.find("root"), "message"), text_of(bookmarks, "message"));

  context.bookmarks = BookmarkNode{};
  auto empty_bookmarks = create_menu_session(registry, "bookmarks", json::Object{}, context);
  EXPECT_EQ(text_of(*empty_bookmarks.find("root"), "message"), "书签为空");
  EXPECT_EQ(text_of(*empty_bookmarks.find("root"), "status"), "Error");

  auto clipboard = create_menu_session(registry, "clipboard", json::Object{}, context);
  EXPECT_EQ(text_of(*clipboard.find("root"), "status"), "Empty");
  EXPECT_EQ(text_of(clipboard, "message"), "");
  EXPECT_EQ(compact(*clipboard.find("root")->find("nextCursor")), "null");

  // "File" is not the file menu: it gets the global list (ending with the settings item).
  auto global = create_menu_session(registry, "File", json::Object{}, context);
  EXPECT_EQ(item_titles(*global.find("root")).back(), "全局菜单设置");
  auto file = create_menu_session(registry, "file", json::Object{}, context);
  EXPECT_EQ(item_titles(*file.find("root")).front(), "添加目录…");
  EXPECT_EQ(item_titles(*file.find("root")).back(), "文件菜单设置");

  // Ids: 32 lower-case hex digits, never repeated.
  const std::string a = text_of(bookmarks, "sessionId");
  const std::string b = text_of(clipboard, "sessionId");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find('-'), std::string::npos);
  EXPECT_EQ(compact(*create_menu_session(registry, "x", json_object1("k", 1), context).find("style")), R"({"k":1})");
}

TEST_F(MenuSessionsTest, ReopenRootWithAndWithoutOpenFolders) {
  ASSERT_TRUE(desk.fs->create_directory_all("C:\\Open"));
  MenuContext context;
  context.reopen_paths = {"D:\\a\\b"};
  auto plain = create_menu_session(registry, "reopen", json::Object{}, context);
  EXPECT_EQ(item_titles(*plain.find("root")), (std::vector<std::string>{"b", "", "管理重开历史…"}));

  context.opened_folders = {{"SHELL:Downloads", "", 1, true},
                            {"::{645FF040-5081-101B-9F08-00AA002F954E}", "", 2, true},
                            {"C:\\Gone", "", 3, true},
                            {"C:\\Open", "", 4, true}};
  auto with_open = create_menu_session(registry, "reopen", json::Object{}, context);
  EXPECT_EQ(item_titles(*with_open.find("root")), (std::vector<std::string>{"Open", "", "b", "", "管理重开历史…"}));
}

TEST_F(MenuSessionsTest, RootIdsCursorAndErrors) {
  auto [session, folder] = window_folder_session();
  for (const char* root : {"", "root", "ROOT", "Root"}) {
    for (bool context_menu : {false, true}) {
      auto page = load_menu_node_children(registry, session, root, context_menu, std::nullopt);
      ASSERT_TRUE(page) << root;
      EXPECT_EQ(item_titles(*page), (std::vector<std::string>{"窗口管理"}));
    }
  }
  EXPECT_EQ(load_menu_node_children(registry, session, "root ", false, std::nullopt).error(), "Node not found");
  EXPECT_EQ(load_menu_node_children(registry, "nope", "root", false, std::nullopt).error(), "Session not found");

  auto first = load_menu_node_children(registry, session, folder, false, std::nullopt);
  ASSERT_TRUE(first);
  EXPECT_EQ(item_titles(*first), (std::vector<std::string>{"w1", "w2", "w3"}));
  EXPECT_EQ(desk.windows->list_calls, 1);
  // A later page of a loaded node only slices; blanks count as no cursor and reload.
  ASSERT_TRUE(load_menu_node_children(registry, session, folder, false, std::string("more")));
  EXPECT_EQ(desk.windows->list_calls, 1);
  auto reloaded = load_menu_node_children(registry, session, folder, false, std::string("   "));
  EXPECT_EQ(desk.windows->list_calls, 2);
  EXPECT_NE(item_ids(*reloaded), item_ids(*first));
  // Earlier children stay reachable by id.
  EXPECT_TRUE(get_menu_node_entry(registry, session, item_ids(*first).front()));
}

TEST_F(MenuSessionsTest, ContextMenusAreBuiltOnceAndServedAgain) {
  auto [session, folder] = window_folder_session();
  desk.windows->foreground_handle = 2;
  auto menu = load_menu_node_children(registry, session, folder, true, std::nullopt);
  ASSERT_TRUE(menu);
  EXPECT_EQ(item_titles(*menu).front(), "全局菜单设置");
  const int calls = desk.windows->describe_calls;
  auto again = load_menu_node_children(registry, session, folder, true, std::nullopt);
  EXPECT_EQ(item_ids(*again), item_ids(*menu));
  EXPECT_EQ(desk.windows->describe_calls, calls);
  EXPECT_TRUE(get_menu_node_entry(registry, session, folder)->has_context_menu);
}

TEST_F(MenuSessionsTest, OlderLoadThatFinishesLastIsSuperseded) {
  auto [session, folder] = window_folder_session();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  desk.windows->on_list = [&](int call) {
    if (call == 0) {
      entered.set_value();
      released.wait();
    }
  };
  auto older = std::async(std::launch::async,
                          [&] { return load_menu_node_children(registry, session, folder, false, std::nullopt); });
  entered.get_future().wait();
  auto newer = load_menu_node_children(registry, session, folder, false, std::nullopt);
  ASSERT_TRUE(newer);
  release.set_value();
  auto late = older.get();
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "Node load superseded");
  EXPECT_EQ(get_menu_node_entry(registry, session, folder)->children, item_ids(*newer));
}

TEST_F(MenuSessionsTest, ChildrenAndContextMenuLoadsOfOneNodeBothSucceed) {
  auto [session, folder] = window_folder_session();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  desk.windows->on_list = [&](int call) {
    if (call == 0) {
      entered.set_value();
      released.wait();
    }
  };
  auto children = std::async(std::launch::async,
                             [&] { return load_menu_node_children(registry, session, folder, false, std::nullopt); });
  entered.get_future().wait();
  auto context_menu = load_menu_node_children(registry, session, folder, true, std::nullopt);
  release.set_value();
  EXPECT_TRUE(context_menu);
  EXPECT_TRUE(children.get());
}

TEST_F(MenuSessionsTest, RemovingTheSessionDuringALoadCommitsNothing) {
  auto [session, folder] = window_folder_session();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  desk.windows->on_list = [&](int) {
    entered.set_value();
    released.wait();
  };
  auto load = std::async(std::launch::async,
                         [&] { return load_menu_node_children(registry, session, folder, false, std::nullopt); });
  entered.get_future().wait();
  EXPECT_TRUE(remove_menu_session(registry, session));
  EXPECT_FALSE(remove_menu_session(registry, session));
  release.set_value();
  auto answer = load.get();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Session not found");
  EXPECT_TRUE(menu_session_ended(registry, session));
  EXPECT_EQ(get_menu_node_entry(registry, session, folder).error(), "Session not found");
}

TEST_F(MenuSessionsTest, ManyLoadersAndARemoverNeverCrash) {
  auto [session, folder] = window_folder_session();
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  std::mutex answers_lock;
  std::set<std::string> errors;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40 && !stop; ++i) {
        const bool context_menu = (t + i) % 3 == 0;
        std::optional<std::string> cursor;
        if (i % 2 == 1) cursor = "more";
        auto answer = load_menu_node_children(registry, session, folder, context_menu, cursor);
        if (!answer) {
          std::lock_guard guard(answers_lock);
          errors.insert(answer.error());
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  remove_menu_session(registry, session);
  for (auto& thread : threads) thread.join();
  for (const auto& error : errors) {
    EXPECT_TRUE(error == "Session not found" || error == "Node load superseded") << error;
  }
  EXPECT_EQ(load_menu_node_children(registry, session, folder, false, std::nullopt).error(), "Session not found");
}

TEST_F(MenuSessionsTest, WindowsFoldersAndPatches) {
  MenuContext context;
  context.opened_folders = {{"C:\\x", "x", 9, true}};
  context.reopen_paths = {"D:\\r"};
  context.source_window = 5;
  const std::string session = text_of(create_menu_session(registry, "clipboard", json::Object{}, context), "sessionId");
  record_session_windows(registry, session, 0, 42);
  EXPECT_EQ(session_target_window(registry, session), 42u);
  EXPECT_EQ(session_target_window(registry, "unknown"), 0u);
  EXPECT_EQ(get_menu_node_value(registry, session).reopen_paths, (std::vector<std::string>{"D:\\r"}));
  EXPECT_TRUE(get_menu_node_value(registry, "unknown").opened_folders.empty());
  auto clip = patch_clip_files_node(registry, session, "c", {"C:\\x"});
  ASSERT_TRUE(clip);
  EXPECT_TRUE(patch_menu_node_check(registry, session, text_of(*clip, "id"), true));
  EXPECT_EQ(patch_menu_node_value(registry, session, "nope", 1).error(), "Node not found");
  EXPECT_TRUE(is_context_menu_mode("Context-Menu"));
  EXPECT_TRUE(is_context_menu_mode("CONTEXTMENU"));
  EXPECT_FALSE(is_context_menu_mode("children"));
}

TEST(MenuGenerationTest, ExhaustedCounterRefusesAndChangesNothing) {
  MenuSnapshotTable table;
  MenuSnapshot snapshot;
  MenuNode folder = menu_folder_node("f", "r", json::Object{}, "", MenuChildSource::of(MenuSourceKind::Drives));
  const std::string id = folder.id;
  snapshot.nodes.emplace(id, folder);
  table.emplace("s", std::move(snapshot));
  MenuGenerationTable generations;
  generations[{"s", id, false}] = std::numeric_limits<std::uint64_t>::max();
  auto refused = prepare_menu_node_load(table, generations, "s", id, false, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Menu load generation exhausted");
  EXPECT_EQ((generations[{"s", id, false}]), std::numeric_limits<std::uint64_t>::max());
  // The context-menu key is separate.
  auto context = prepare_menu_node_load(table, generations, "s", id, true, std::nullopt);
  ASSERT_TRUE(context);
  EXPECT_FALSE(*context);  // role "r" is served under the lock
}

TEST(MenuGenerationTest, ReopenContextMenusLoadOutsideTheLockOnlyWithATarget) {
  MenuSnapshotTable table;
  MenuSnapshot snapshot;
  MenuNode entry = menu_command_node("a", "reopen", json_object1("path", "D:\\a"));
  const std::string id = entry.id;
  snapshot.nodes.emplace(id, entry);
  table.emplace("s", std::move(snapshot));
  MenuGenerationTable generations;
  auto direct = prepare_menu_node_load(table, generations, "s", id, true, std::nullopt);
  ASSERT_TRUE(direct);
  EXPECT_FALSE(*direct);
  EXPECT_TRUE(generations.empty());
  table.at("s").context.target_window = 5;
  auto lazy = prepare_menu_node_load(table, generations, "s", id, true, std::nullopt);
  ASSERT_TRUE(lazy && *lazy);
  EXPECT_EQ((*lazy)->generation, 1u);
  EXPECT_EQ((*lazy)->target_window, 5);
}

}  // namespace
}  // namespace vantrell
