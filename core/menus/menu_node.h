#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/bookmarks.h"

// One entry of a menu session and the shapes every menu builder starts from.
// A node is a plain record; its JSON form leaves out what only the session
// needs (child id lists, child source, page offset). Ids are random, never
// derived from content, so whatever must survive a rebuild travels in the
// payload.
namespace vantrell {

struct MenuValueRange {
  double min = 0;
  double max = 0;
  double step = 0;
  double current = 0;
  friend bool operator==(const MenuValueRange&, const MenuValueRange&) = default;
};

// What opening a folder node lists. The numbering is part of the contract.
enum class MenuSourceKind : std::uint8_t {
  FolderEntries = 0,
  Drives = 1,
  RecentFiles = 2,
  OpenedFolders = 3,
  AddOpenedFolderChoices = 4,
  WindowActions = 5,
  WindowList = 6,
  FavoriteAddActions = 7,
  OpenTabs = 8,
  OpenTabList = 9,
  FileActions = 10,
  WindowProcessActions = 11,
  Empty = 12,
  BookmarkFolder = 13,
  ReopenHistory = 14,
  FileMenuRoot = 15,
  TextActions = 16,
  PathList = 17,
};

struct MenuOpenTab {
  std::string title;
  std::string url;
  std::string icon;
  friend bool operator==(const MenuOpenTab&, const MenuOpenTab&) = default;
};

// A tagged record: `kind` says which of the data members carry meaning.
struct MenuChildSource {
  MenuSourceKind kind = MenuSourceKind::Empty;
  std::string path;                           // FolderEntries, FileActions
  std::int64_t window_handle = 0;             // WindowActions, WindowProcessActions
  std::vector<std::int64_t> window_handles;   // WindowList (empty: all windows)
  std::vector<MenuOpenTab> tabs;              // OpenTabList
  std::optional<std::string> message;         // OpenTabList
  json::Value base_payload;                   // OpenTabList
  std::vector<BookmarkNode> bookmarks;        // BookmarkFolder
  std::vector<std::string> paths;             // PathList

  static MenuChildSource of(MenuSourceKind kind);
  static MenuChildSource folder_entries(std::string path);
  static MenuChildSource window_actions(std::int64_t handle);
  static MenuChildSource window_process_actions(std::int64_t handle);
  static MenuChildSource window_list(std::vector<std::int64_t> handles);
  static MenuChildSource file_actions(std::string path);
  static MenuChildSource bookmark_folder(std::vector<BookmarkNode> nodes);
  static MenuChildSource path_list(std::vector<std::string> paths);
  static MenuChildSource open_tab_list(std::vector<MenuOpenTab> tabs, std::optional<std::string> message,
                                       json::Value base_payload);
};

// The seven kinds whose loading may block (file system, shell, windows) and
// therefore never runs under a session lock.
bool is_slow_child_source(MenuSourceKind kind);

struct MenuNode {
  std::optional<MenuValueRange> value;
  std::string id;
  std::string kind = "Command";  // "Command", "Folder", "Separator", "Check", "Value"
  std::string title;
  std::string description;
  std::string icon;
  std::string invoke_mode = "Invoke";  // "Invoke", "None", "Expand", "InvokeAndExpand"
  std::vector<std::string> children;
  std::vector<std::string> context_children;
  std::vector<std::string> further_children;
  std::optional<std::string> role;
  json::Value payload;
  std::optional<json::Value> visual;
  std::optional<MenuChildSource> child_source;
  std::uint64_t page_offset = 0;
  bool is_enabled = true;
  bool keep_open_on_invoke = false;
  bool has_children = false;
  bool has_context_menu = false;
  std::optional<bool> is_checked;
};

// A level of nodes as a builder returns it: the ordered items and the nodes
// reachable only through the static folders among them.
struct MenuNodeList {
  std::vector<MenuNode> nodes;
  std::vector<MenuNode> extra;
};

json::Value menu_node_json(const MenuNode& node);

// The shapes. Every call makes a fresh id.
MenuNode new_menu_node();
MenuNode menu_command_node(std::string title, std::string role, json::Value payload);
MenuNode menu_command_node_with_icon(std::string title, std::string role, json::Value payload, std::string icon);
MenuNode menu_separator_node();
MenuNode menu_folder_node(std::string title, std::string role, json::Value payload, std::string icon,
                          MenuChildSource source);

// The settings entry that ends most menus.
MenuNode settings_menu_node(std::string_view page);

// {"key": value} built in one expression.
json::Value json_object1(std::string key, json::Value value);

}  // namespace vantrell
