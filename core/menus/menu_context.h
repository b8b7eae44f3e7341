#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/bookmarks.h"
#include "core/records/favor_record.h"
#include "core/records/global_settings_records.h"
#include "core/records/user_icon.h"

// What a menu session is built from: the settings and the state the opener
// captured when the menu opened. Every part is a copy; building and loading
// never reach back into the host for it.
namespace vantrell {

// A folder shown in an open Explorer window when the menu opened.
struct OpenedExplorerFolder {
  std::string path;  // empty for locations without a file-system path
  std::string title;
  std::int64_t window_handle = 0;
  bool is_folder = true;
  friend bool operator==(const OpenedExplorerFolder&, const OpenedExplorerFolder&) = default;
};

// A favourite menu binding that matched the foreground program (the opener
// matches them; the menu only reads the result, in binding order).
struct MenuFavoriteBinding {
  std::string folder_id;
  bool expand_inline = false;
};

struct MenuContext {
  FileMenuSettings file_menu_settings;
  MenuGlobalSettings menu_settings;
  std::vector<OpenedExplorerFolder> opened_folders;
  std::vector<std::string> reopen_paths;               // newest first
  std::map<std::string, std::int64_t> reopen_versions;  // path -> recorded time
  std::optional<json::Value> reopen_undo;              // token of the last removal
  std::vector<json::Value> text_actions;               // as stored
  std::optional<BookmarkNode> bookmarks;               // the bookmark tree's root
  std::optional<std::string> clipboard_path;
  std::string extra_paths;  // ";"-separated paths given when the session opened
  std::string foreground_class_name;
  std::vector<FavorRecord> favorites;
  std::vector<MenuFavoriteBinding> matching_bindings;
  std::string default_favorite_folder_id;
  UserIcon user_icons;  // the icons of favourites without one of their own
  std::uint64_t excluded_window = 0;
  std::uint64_t source_window = 0;
  std::uint64_t target_window = 0;
};

// The context every opening starts from.
MenuContext default_super_menu_state();

// The menu style record that sessions and the super-menu window receive.
json::Value super_menu_appearance_json(const MenuGlobalSettings& settings);
std::int32_t menu_location_code(std::string_view show_menu_location);

// The custom path lines of the file-menu settings (`Files`, CR LF joined).
std::vector<std::string> context_custom_lines(const MenuContext& context);
// Their path entries, trimmed, in order.
std::vector<std::string> context_custom_paths(const MenuContext& context);

}  // namespace vantrell
