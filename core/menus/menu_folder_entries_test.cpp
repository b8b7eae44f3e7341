#include "core/menus/menu_folder_entries.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "core/menus/menu_child_loading.h"
#include "core/menus/menu_test_support.h"

namespace vantrell {
namespace {

using menu_test::titles;

TEST(MenuNamePatternTest, Table) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"   ", "anything", true},      {"*", "x", true},
      {"*.TXT", "a.txt", true},       {"*.TXT", "B.Txt", true},
      {"*.TXT", "atxt", false},       {"*.TXT", "a.txt.bak", false},
      {"*.", "name.", true},          {"*.", "name", false},
      {"*report*", "Report.docx", true}, {"*report*", "my-report", true},
      {"rep*rt", "report", false},    {"rep*rt", "a-reprt", true},
      {"abc", "misc", false},         {"abc", "xABCx", true},
      {"***", "x", true},
  };
  for (auto [pattern, name, kept] : cases) EXPECT_EQ(menu_name_matches(pattern, name), kept) << pattern << " " << name;
}

class MenuFolderEntriesTest : public ::testing::Test {
 protected:
  MenuFolderEntriesTest() { EXPECT_TRUE(desk.fs->create_directory_all("C:\\F")); }
  void file(const std::string& name, std::time_t written = 0) {
    ASSERT_TRUE(desk.fs->write_file("C:\\F\\" + name, "x"));
    if (written != 0) touch(name, written);
  }
  void folder(const std::string& name, std::time_t written = 0) {
    ASSERT_TRUE(desk.fs->create_directory("C:\\F\\" + name));
    if (written != 0) touch(name, written);
  }
  void touch(const std::string& name, std::time_t written) {
    const std::string host = desk.host("C:\\F\\" + name);
    const struct timespec times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  }
  std::vector<std::string> list(const FileMenuSettings& settings) {
    return titles(folder_entry_menu_nodes(desk.services(), "C:\\F", settings));
  }

  menu_test::MenuDesk desk;
};

TEST_F(MenuFolderEntriesTest, KindsPatternsAndSplit) {
  file("b.txt");
  file("a.log");
  folder("zdir");
  FileMenuSettings settings;
  settings.show_extension = true;
  EXPECT_EQ(list(settings), (std::vector<std::string>{"zdir", "a.log", "b.txt"}));  // folders first
  settings.split_dir_and_file = false;
  EXPECT_EQ(list(settings), (std::vector<std::string>{"a.log", "b.txt", "zdir"}));
  settings.show_type = "DIR";
  EXPECT_EQ(list(settings), (std::vector<std::string>{"zdir"}));
  settings.show_type = "file";
  settings.file_search_parttern = " *.TXT ";
  EXPECT_EQ(list(settings), (std::vector<std::string>{"b.txt"}));
  settings.show_type = "dir_file";
  settings.file_search_parttern = "abc";
  EXPECT_TRUE(list(settings).empty());  // the pattern hides folders too

  auto nodes = folder_entry_menu_nodes(desk.services(), "C:\\F", FileMenuSettings{});
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].kind, "Folder");
  EXPECT_EQ(nodes[0].icon, "icon:.");
  EXPECT_EQ(nodes[0].invoke_mode, "InvokeAndExpand");
  EXPECT_EQ(menu_test::compact(nodes[0].payload), R"({"path":"C:\\F\\zdir","isDirectory":true})");
  EXPECT_EQ(nodes[1].icon, "icon:.log");
  EXPECT_EQ(menu_test::compact(nodes[1].payload), R"({"path":"C:\\F\\a.log","isDirectory":false})");
  EXPECT_TRUE(nodes[1].has_context_menu);
  EXPECT_EQ(nodes[1].description, "C:\\F\\a.log");
}

TEST_F(MenuFolderEntriesTest, HiddenAndSystemEntries) {
  file("plain.txt");
  file("hidden.txt");
  folder("sys");
  ASSERT_TRUE(desk.fs->set_attributes("C:\\F\\hidden.txt", platform::kAttrHidden));
  ASSERT_TRUE(desk.fs->set_attributes("C:\\F\\sys", platform::kAttrSystem));
  FileMenuSettings settings;
  settings.show_hidden_files = false;
  EXPECT_EQ(list(settings), (std::vector<std::string>{"plain.txt"}));
  settings.show_hidden_files = true;
  EXPECT_EQ(list(settings), (std::vector<std::string>{"hidden.txt", "plain.txt"}));
  auto nodes = folder_entry_menu_nodes(desk.services(), "C:\\F", settings);
  EXPECT_EQ(menu_test::compact(*nodes[0].visual), R"({"opacity":0.5})");
  EXPECT_FALSE(nodes[1].visual);
}

TEST_F(MenuFolderEntriesTest, LinksFollowTheirTargets) {
  ASSERT_TRUE(desk.fs->create_directory_all("C:\\Target"));
  ASSERT_EQ(::symlink(desk.host("C:\\Target").c_str(), (desk.host("C:\\F") + "/junction").c_str()), 0);
  ASSERT_EQ(::symlink((desk.host("C:\\F") + "/nowhere").c_str(), (desk.host("C:\\F") + "/dangling").c_str()), 0);
  FileMenuSettings settings;
  EXPECT_EQ(list(settings), (std::vector<std::string>{"junction"}));
  settings.show_type = "dir";
  EXPECT_EQ(list(settings), (std::vector<std::string>{"junction"}));
  settings.show_type = "file";
  EXPECT_TRUE(list(settings).empty());
}

TEST_F(MenuFolderEntriesTest, SortingByEditTimeAndName) {
  file("old.txt", 1000);
  file("New.txt", 3000);
  file("mid.txt", 2000);
  file("same.txt", 2000);
  FileMenuSettings settings;
  settings.show_extension = false;
  settings.file_sort_type = "editTime";
  EXPECT_EQ(list(settings), (std::vector<std::string>{"New", "mid", "same", "old"}));
  settings.file_sort_type = "NAME";
  EXPECT_EQ(list(settings), (std::vector<std::string>{"mid", "New", "old", "same"}));
  settings.file_sort_type = "size";  // unknown: the folder's own order
  EXPECT_EQ(list(settings), (std::vector<std::string>{"mid", "New", "old", "same"}));
  settings.file_sort_type = "edittime";
  settings.split_dir_and_file = true;
  folder("adir", 500);
  EXPECT_EQ(list(settings), (std::vector<std::string>{"adir", "New", "mid", "same", "old"}));
}

TEST_F(MenuFolderEntriesTest, MissingFolderGivesNothing) {
  EXPECT_TRUE(folder_entry_menu_nodes(desk.services(), "C:\\Nope", FileMenuSettings{}).empty());
}

TEST_F(MenuFolderEntriesTest, HugeFolderIsCutAtTheLimit) {
  // Made on the host side: creating names through the case-insensitive
  // layer costs a folder scan each.
  const std::string host = desk.host("C:\\F");
  for (std::size_t i = 0; i <= kMenuFolderEntryLimit; ++i) {
    const int fd = ::open((host + "/f" + std::to_string(100000 + i) + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  MenuLoadRequest request;
  auto list = load_child_source(desk.services(), MenuChildSource::folder_entries("C:\\F"), request);
  ASSERT_EQ(list.nodes.size(), kMenuFolderEntryLimit);
  EXPECT_EQ(list.nodes.front().title, "f100000.txt");
  EXPECT_EQ(list.nodes.back().title, "f109999.txt");
}

}  // namespace
}  // namespace vantrell
