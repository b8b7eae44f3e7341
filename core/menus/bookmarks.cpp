#include "core/menus/bookmarks.h"

#include <algorithm>
#include <array>

#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "platform/environment.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::string_view kRootTitle = "浏览器书签";

struct BrowserRow {
  std::string_view key;
  std::string_view name;
  std::string_view folder;
};

constexpr std::array<BrowserRow, 6> kBrowsers = {{
    {"msedge", "Microsoft Edge", "Microsoft/Edge/User Data"},
    {"chrome", "Google Chrome", "Google/Chrome/User Data"},
    {"chromium", "Chromium", "Chromium/User Data"},
    {"vivaldi", "Vivaldi", "Vivaldi/User Data"},
    {"brave", "Brave", "BraveSoftware/Brave-Browser/User Data"},
    {"360chromex", "360 极速浏览器", "360ChromeX/Chrome/User Data"},
}};

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The parent of a Windows path; nothing for a root ("C:\", "\\server\share").
std::optional<std::string> parent_path(std::string_view path) {
  while (path.size() > 1 && is_separator(path.back()) && !(path.size() == 3 && path[1] == ':')) path.remove_suffix(1);
  if (path.size() <= 3 && path.size() >= 2 && path[1] == ':') return std::nullopt;
  const std::size_t last = path.find_last_of("\\/");
  if (last == std::string_view::npos) return std::nullopt;
  if (path.starts_with("\\\\") || path.starts_with("//")) {
    // \\server\share is the root of a UNC path.
    std::size_t count = 0;
    for (std::size_t i = 2; i < path.size(); ++i) count += is_separator(path[i]) ? 1 : 0;
    if (count <= 1) return std::nullopt;
  }
  if (last == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  if (last == 0) return std::nullopt;
  return std::string(path.substr(0, last));
}

bool is_regular_file(platform::FileSystem& fs, std::string_view path) {
  const auto info = fs.info(path, true);
  return info && !info->is_directory();
}

std::string string_member(const json::Object& object, std::string_view key, std::string_view fallback) {
  const json::Value* value = object.find(key);
  if (!value) value = object.find(fallback);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

}  // namespace

bool is_plain_local_path(platform::FileSystem& fs, std::string_view path) {
  std::optional<std::string> current{std::string(path)};
  while (current) {
    const auto info = fs.info(*current, false);
    if (!info || (info->attributes & platform::kPlaceholderAttributeMask) != 0) return false;
    current = parent_path(*current);
  }
  return true;
}

std::vector<BrowserBookmarkProfile> discover_browser_profiles(platform::FileSystem& fs,
                                                              std::string_view local_app_data) {
  std::vector<BrowserBookmarkProfile> out;
  for (const BrowserRow& row : kBrowsers) {
    const std::string data = std::string(local_app_data) + "/" + std::string(row.folder);
    if (!is_plain_local_path(fs, data)) continue;
    auto listing = fs.list_directory(data);
    if (!listing) continue;
    std::vector<std::string> names;
    for (const auto& entry : *listing) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (name != "Default" && !name.starts_with("Profile ")) continue;
      const std::string bookmarks = data + "/" + name + "/Bookmarks";
      if (!is_regular_file(fs, bookmarks) || !is_plain_local_path(fs, bookmarks)) continue;
      BrowserBookmarkProfile profile;
      profile.browser = row.key;
      profile.browser_name = row.name;
      profile.profile = name;
      profile.label = std::string(row.name) + " \u00B7 " + name;
      profile.bookmarks_path = bookmarks;
      out.push_back(std::move(profile));
    }
  }
  return out;
}

std::optional<std::size_t> select_bookmark_profile(const std::vector<BrowserBookmarkProfile>& profiles,
                                                   std::string_view browser, std::string_view profile) {
  if (profiles.empty()) return std::nullopt;
  if (!browser.empty()) {
    std::optional<std::size_t> first_of_browser;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      if (profiles[i].browser != browser) continue;
      if (profiles[i].profile == profile) return i;
      if (!first_of_browser) first_of_browser = i;
    }
    return first_of_browser;
  }
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i].profile == profile) return i;
  }
  return 0;
}

std::optional<BookmarkNode> parse_bookmark_node(const json::Value& value) {
  const json::Object* object = value.as_object();
  if (!object) return std::nullopt;
  BookmarkNode node;
  node.title = string_member(*object, "name", "title");
  if (const json::Value* url = object->find("url"); url && url->is_string()) node.url = *url->as_string();
  node.id = string_member(*object, "id", "guid");
  const json::Value* children = object->find("children");
  const json::Array* array = children ? children->as_array() : nullptr;
  if (array) {
    for (const json::Value& child : *array) {
      if (auto parsed = parse_bookmark_node(child)) node.children.push_back(std::move(*parsed));
    }
  }
  const bool accepted =
      !node.title.empty() || !node.url.empty() || !node.children.empty() || (array && !node.id.empty());
  if (!accepted) return std::nullopt;
  return node;
}

std::optional<BookmarkNode> parse_bookmark_roots(std::string_view bytes) {
  auto parsed = json::json_from_slice(bytes);
  if (!parsed) return std::nullopt;
  const json::Value* roots = parsed->is_object() ? parsed->find("roots") : nullptr;
  if (!roots || !roots->is_object()) return std::nullopt;
  BookmarkNode root;
  root.id = "0";
  root.title = kRootTitle;
  for (std::string_view key : {"bookmark_bar", "other", "synced"}) {
    if (const json::Value* value = roots->find(key)) {
      if (auto node = parse_bookmark_node(*value)) root.children.push_back(std::move(*node));
    }
  }
  if (root.children.empty()) return std::nullopt;
  return root;
}

std::optional<BookmarkNode> read_bookmarks_file(platform::FileSystem& fs, std::string_view path) {
  auto bytes = fs.read_file(path);
  if (!bytes) return std::nullopt;
  auto root = parse_bookmark_roots(*bytes);
  if (!root) return std::nullopt;
  std::erase_if(root->children, [](const BookmarkNode& child) { return child.url.empty() && child.children.empty(); });
  collapse_single_folder_chains(*root);
  return root;
}

void collapse_single_folder_chains(BookmarkNode& node) {
  while (node.children.size() == 1 && node.children.front().is_folder()) {
    std::vector<BookmarkNode> grandchildren = std::move(node.children.front().children);
    node.children = std::move(grandchildren);
  }
  for (BookmarkNode& child : node.children) {
    if (child.is_folder()) collapse_single_folder_chains(child);
  }
}

std::uint64_t count_bookmarks(const BookmarkNode& node) {
  std::uint64_t count = 0;
  for (const BookmarkNode& child : node.children) count += child.url.empty() ? count_bookmarks(child) : 1;
  return count;
}

std::optional<BookmarkNode> parse_bookmark_tree_reply(std::string_view reply) {
  auto parsed = json::json_from_slice(reply);
  if (!parsed) return std::nullopt;
  const json::Array* array = parsed->as_array();
  if (!array || array->empty()) return std::nullopt;
  const json::Value& first = array->front();
  const json::Value* children = first.is_object() ? first.find("children") : nullptr;
  const json::Value* id = first.is_object() ? first.find("id") : nullptr;
  if (!children || !children->is_array() || !id || !id->is_string()) return std::nullopt;
  BookmarkNode root;
  root.id = *id->as_string();
  root.title = kRootTitle;
  for (const json::Value& element : *array) {
    if (auto node = parse_bookmark_node(element)) root.children.push_back(std::move(*node));
  }
  return root;
}

std::optional<BookmarkNode> load_browser_bookmarks(const BookmarkReaderContext& context, std::string_view browser,
                                                   std::string_view profile, std::string_view bookmark_file) {
  if (context.headless) return std::nullopt;
  const auto local = context.environment.get("LOCALAPPDATA");
  if (!local) return std::nullopt;
  const std::string_view file = text::trim(bookmark_file);
  if (!file.empty()) {
    if (!is_regular_file(context.fs, file) || !is_plain_local_path(context.fs, file)) return std::nullopt;
    return read_bookmarks_file(context.fs, file);
  }
  const auto profiles = discover_browser_profiles(context.fs, *local);
  const auto selected = select_bookmark_profile(profiles, browser, profile);
  if (!selected) return std::nullopt;
  return read_bookmarks_file(context.fs, profiles[*selected].bookmarks_path);
}

BrowserBookmarkSources list_browser_bookmark_sources(const BookmarkReaderContext& context, std::string_view browser,
                                                     std::string_view profile, std::string_view bookmark_file) {
  BrowserBookmarkSources sources;
  if (!text::trim(bookmark_file).empty()) {
    sources.using_bookmark_file = true;
    return sources;
  }
  const auto local = context.environment.get("LOCALAPPDATA");
  if (!local) return sources;
  sources.profiles = discover_browser_profiles(context.fs, *local);
  for (BrowserBookmarkProfile& p : sources.profiles) {
    const auto tree = read_bookmarks_file(context.fs, p.bookmarks_path);
    p.bookmark_count = tree ? count_bookmarks(*tree) : 0;
  }
  sources.selected_index = select_bookmark_profile(sources.profiles, browser, profile);
  return sources;
}

std::optional<std::string> url_host(std::string_view url) {
  const std::size_t scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  rest = text::trim(rest);
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

std::string bookmark_icon(const BookmarkNode& node, std::string_view favicon_base) {
  if (node.url.empty()) return "fa:Light_Folder";
  const auto host = url_host(node.url);
  if (!host) return "fa:Light_Bookmark";
  if (text::equals_ascii_ci(*host, "settings")) return "fa:Solid_Cog:#FF1C75E9";
  return std::string(favicon_base) + "/favicon/get/" + *host;
}

std::string bookmark_manager_link(std::string_view folder_id) {
  return "chrome://bookmarks/?id=" + std::string(folder_id);
}

std::optional<BrowserLink> parse_browser_link(const json::Value& value) {
  const json::Object* object = value.as_object();
  if (!object) return std::nullopt;
  BrowserLink link;
  link.url = std::string(text::trim(string_member(*object, "url", "Url")));
  if (link.url.empty()) return std::nullopt;
  link.title = std::string(text::trim(string_member(*object, "title", "Title")));
  if (link.title.empty()) link.title = link.url;
  link.icon = std::string(text::trim(string_member(*object, "icon", "Icon")));
  return link;
}

}  // namespace vantrell
