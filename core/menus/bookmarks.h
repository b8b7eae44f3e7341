#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

namespace vantrell::platform {
class FileSystem;
class Environment;
}  // namespace vantrell::platform

// The bookmarks of the Chromium-family browsers of the current user, read
// straight from their profile folders, and the browser tabs and bookmark
// trees the automation host sends. Nothing reports an error: a missing
// folder, a broken file or a path below a link or a cloud placeholder gives
// an empty result. Nothing is cached.
namespace vantrell {

struct BookmarkNode {
  std::string id;
  std::string title;
  std::string url;  // empty for a folder
  std::vector<BookmarkNode> children;

  bool is_folder() const { return url.empty(); }
  friend bool operator==(const BookmarkNode&, const BookmarkNode&) = default;
};

struct BrowserBookmarkProfile {
  std::string browser;       // "msedge", "chrome", ...
  std::string browser_name;  // "Microsoft Edge", ...
  std::string profile;       // "Default" or "Profile ..."
  std::string label;         // browser name, " · ", profile
  std::string bookmarks_path;
  std::uint64_t bookmark_count = 0;

  friend bool operator==(const BrowserBookmarkProfile&, const BrowserBookmarkProfile&) = default;
};

struct BrowserBookmarkSources {
  std::optional<std::size_t> selected_index;
  std::vector<BrowserBookmarkProfile> profiles;
  bool using_bookmark_file = false;
};

struct BrowserLink {
  std::string title;
  std::string url;
  std::string icon;
};

// What the reader needs of the machine.
struct BookmarkReaderContext {
  platform::FileSystem& fs;
  const platform::Environment& environment;
  bool headless = false;
  // The favicon web service's base address (no trailing slash).
  std::string favicon_base = "https://icons.vantrell.app";
};

std::optional<BookmarkNode> load_browser_bookmarks(const BookmarkReaderContext& context, std::string_view browser,
                                                   std::string_view profile, std::string_view bookmark_file);
BrowserBookmarkSources list_browser_bookmark_sources(const BookmarkReaderContext& context, std::string_view browser,
                                                     std::string_view profile, std::string_view bookmark_file);
std::vector<BrowserBookmarkProfile> discover_browser_profiles(platform::FileSystem& fs, std::string_view local_app_data);
std::optional<std::size_t> select_bookmark_profile(const std::vector<BrowserBookmarkProfile>& profiles,
                                                   std::string_view browser, std::string_view profile);

std::optional<BookmarkNode> read_bookmarks_file(platform::FileSystem& fs, std::string_view path);
std::optional<BookmarkNode> parse_bookmark_roots(std::string_view bytes);
std::optional<BookmarkNode> parse_bookmark_node(const json::Value& value);
std::optional<BookmarkNode> parse_bookmark_tree_reply(std::string_view reply);
void collapse_single_folder_chains(BookmarkNode& node);
std::uint64_t count_bookmarks(const BookmarkNode& node);

// The path and every ancestor can be read without following links and none
// is a reparse point, offline or a cloud placeholder.
bool is_plain_local_path(platform::FileSystem& fs, std::string_view path);

std::string bookmark_icon(const BookmarkNode& node, std::string_view favicon_base);
std::optional<std::string> url_host(std::string_view url);
std::string bookmark_manager_link(std::string_view folder_id);
std::optional<BrowserLink> parse_browser_link(const json::Value& value);

}  // namespace vantrell
