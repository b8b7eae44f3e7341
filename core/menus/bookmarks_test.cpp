#include "core/menus/bookmarks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/json/json_reader.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

constexpr std::string_view kLocal = "C:\\Users\\me\\AppData\\Local";

std::string bookmarks_file(std::string_view bar_children) {
  return std::string(R"({"roots":{"bookmark_bar":{"id":"1","name":"Bar","children":[)") + std::string(bar_children) +
         R"(]},"other":{"id":"2","name":"Other","children":[]}}})";
}

class BookmarksTest : public ::testing::Test {
 protected:
  BookmarksTest() { (void)environment_.set("LOCALAPPDATA", kLocal); }
  platform::FileSystem& fs() { return drive_.fs(); }
  void profile(std::string_view data, std::string_view name, std::string_view bytes) {
    const std::string folder = std::string(kLocal) + "\\" + std::string(data) + "\\" + std::string(name);
    ASSERT_TRUE(fs().create_directory_all(folder));
    if (!bytes.empty()) {
      ASSERT_TRUE(fs().write_file(folder + "\\Bookmarks", bytes));
    }
  }
  BookmarkReaderContext context() { return BookmarkReaderContext{fs(), environment_, false}; }
  std::vector<std::string> labels(const std::vector<BrowserBookmarkProfile>& profiles) {
    std::vector<std::string> out;
    for (const auto& p : profiles) out.push_back(p.label);
    return out;
  }

  platform::sim::TempDrive drive_;
  platform::Environment environment_;
};

TEST_F(BookmarksTest, ProfilesAreFoundInBrowserOrderAndChosen) {
  const std::string one = bookmarks_file(R"({"name":"A","url":"https://a.example/"})");
  profile("Google\\Chrome\\User Data", "Profile 10", one);
  profile("Google\\Chrome\\User Data", "Profile 2", one);
  profile("Google\\Chrome\\User Data", "Default", one);
  profile("Google\\Chrome\\User Data", "Profile", one);
  profile("Google\\Chrome\\User Data", "profile 1", one);
  profile("Google\\Chrome\\User Data", "Profile 3", "");  // no Bookmarks file
  profile("Microsoft\\Edge\\User Data", "Default", one);
  const auto profiles = discover_browser_profiles(fs(), kLocal);
  EXPECT_EQ(labels(profiles), (std::vector<std::string>{"Microsoft Edge · Default", "Google Chrome · Default",
                                                        "Google Chrome · Profile 10", "Google Chrome · Profile 2"}));
  EXPECT_EQ(select_bookmark_profile(profiles, "chrome", "Profile 2"), 3u);
  EXPECT_EQ(select_bookmark_profile(profiles, "chrome", "Profile 9"), 1u);
  EXPECT_EQ(select_bookmark_profile(profiles, "opera", "Default"), std::nullopt);
  EXPECT_EQ(select_bookmark_profile(profiles, "", ""), 0u);
  EXPECT_EQ(select_bookmark_profile(profiles, "", "Profile 10"), 2u);

  const auto sources = list_browser_bookmark_sources(context(), "chrome", "", "  ");
  EXPECT_FALSE(sources.using_bookmark_file);
  EXPECT_EQ(sources.selected_index, 1u);
  EXPECT_EQ(sources.profiles.at(0).bookmark_count, 1u);
  EXPECT_TRUE(list_browser_bookmark_sources(context(), "", "", "C:\\x").using_bookmark_file);
}

TEST_F(BookmarksTest, JunctionsAndPlaceholdersAreSkipped) {
  const std::string one = bookmarks_file(R"({"name":"A","url":"https://a.example/"})");
  profile("Elsewhere", "Default", one);
  ASSERT_TRUE(fs().create_directory_all(std::string(kLocal) + "\\Google\\Chrome"));
  const std::string target = *fs().host_path(std::string(kLocal) + "\\Elsewhere");
  const std::string link = *fs().host_path(std::string(kLocal) + "\\Google\\Chrome\\User Data");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  profile("Microsoft\\Edge\\User Data", "Default", one);
  profile("Microsoft\\Edge\\User Data", "Profile 1", one);
  ASSERT_TRUE(fs().set_extra_attributes(std::string(kLocal) + "\\Microsoft\\Edge\\User Data\\Profile 1\\Bookmarks",
                                        platform::kAttrOffline));
  EXPECT_EQ(labels(discover_browser_profiles(fs(), kLocal)), std::vector<std::string>{"Microsoft Edge · Default"});

  environment_.remove("LOCALAPPDATA");
  EXPECT_EQ(load_browser_bookmarks(context(), "", "", ""), std::nullopt);
}

TEST_F(BookmarksTest, TreesAreCleanedAndCollapsed) {
  // The bar's only child is a folder holding three bookmarks; "other" is empty.
  const std::string file = bookmarks_file(
      R"({"id":"5","name":"F","children":[{"name":"a","url":"https://a/"},{"name":"b","url":"https://b/"},)"
      R"({"name":"c","url":"https://c/"}]})");
  profile("Microsoft\\Edge\\User Data", "Default", file);
  const auto tree = load_browser_bookmarks(context(), "", "", "");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->title, "浏览器书签");
  EXPECT_EQ(tree->id, "0");
  ASSERT_EQ(tree->children.size(), 3u);
  EXPECT_EQ(tree->children[2].url, "https://c/");
  EXPECT_EQ(count_bookmarks(*tree), 3u);
  EXPECT_EQ(load_browser_bookmarks(BookmarkReaderContext{fs(), environment_, true}, "", "", ""), std::nullopt);

  const auto empty_bar = parse_bookmark_roots(R"({"roots":{"bookmark_bar":{"id":"1","children":[]}}})");
  ASSERT_TRUE(empty_bar);
  EXPECT_EQ(empty_bar->children.size(), 1u);
  EXPECT_EQ(parse_bookmark_roots(R"({"roots":{"bookmark_bar":{"children":[]},"other":5}})"), std::nullopt);
  EXPECT_EQ(parse_bookmark_roots(R"({"roots":[]})"), std::nullopt);
  EXPECT_EQ(parse_bookmark_roots("{"), std::nullopt);
}

TEST_F(BookmarksTest, NodeRules) {
  const auto parse = [](std::string_view text) { return parse_bookmark_node(*json::json_from_slice(text)); };
  EXPECT_EQ(parse(R"({"children":[]})"), std::nullopt);
  EXPECT_TRUE(parse(R"({"id":"7","children":[]})"));
  EXPECT_EQ(parse(R"({"name":5,"title":"T","url":"https://x/"})")->title, "");
  EXPECT_EQ(parse(R"({"title":"T","guid":"g"})")->id, "g");
  EXPECT_EQ(parse("[1]"), std::nullopt);

  const auto reply = parse_bookmark_tree_reply(R"([{"id":"r","children":[]},{"title":"x","url":"https://x/"}])");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->id, "r");
  EXPECT_EQ(reply->children.size(), 2u);  // the first element is kept too
  EXPECT_EQ(parse_bookmark_tree_reply(R"([{"id":1,"children":[]}])"), std::nullopt);
  EXPECT_EQ(parse_bookmark_tree_reply("[]"), std::nullopt);
}

TEST(BookmarkLinks, HostsIconsAndBrowserLinks) {
  EXPECT_EQ(url_host("https://User@Example.COM:8080/path?q#f"), "User@Example.COM:8080");
  EXPECT_EQ(url_host("example.com"), "example.com");
  EXPECT_EQ(url_host("   "), std::nullopt);
  EXPECT_EQ(bookmark_icon(BookmarkNode{"1", "f", "", {}}, "https://ico"), "fa:Light_Folder");
  EXPECT_EQ(bookmark_icon(BookmarkNode{"1", "s", "chrome://SETTINGS/", {}}, "https://ico"), "fa:Solid_Cog:#FF1C75E9");
  EXPECT_EQ(bookmark_icon(BookmarkNode{"1", "s", "mailto:x", {}}, "https://ico"), "https://ico/favicon/get/mailto:x");
  EXPECT_EQ(bookmark_icon(BookmarkNode{"1", "s", "https:// /", {}}, "https://ico"), "fa:Light_Bookmark");
  EXPECT_EQ(bookmark_manager_link("12"), "chrome://bookmarks/?id=12");

  const auto link = parse_browser_link(*json::json_from_slice(R"({"Url":"  https://a/  ","title":""})"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->url, "https://a/");
  EXPECT_EQ(link->title, "https://a/");
  EXPECT_EQ(parse_browser_link(*json::json_from_slice(R"({"url":5,"Url":"https://a/"})")), std::nullopt);
  EXPECT_EQ(parse_browser_link(*json::json_from_slice(R"("https://a/")")), std::nullopt);
}

}  // namespace
}  // namespace vantrell
