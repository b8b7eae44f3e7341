#include "core/menus/menu_folder_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/path_display.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

enum class SortKey { None, Name, Creation, Access, Write };

struct Entry {
  std::string path;
  std::string lower_name;
  std::uint32_t attributes = 0;
  std::uint64_t created = 0;
  std::uint64_t accessed = 0;
  std::uint64_t written = 0;
};

SortKey sort_key_of(std::string_view setting) {
  const std::string lower = text::ascii_lower(setting);
  if (lower == "name") return SortKey::Name;
  if (lower == "createtime") return SortKey::Creation;
  if (lower == "accesstime") return SortKey::Access;
  if (lower == "edittime") return SortKey::Write;
  return SortKey::None;
}

void sort_entries(std::vector<Entry>& entries, SortKey key) {
  auto newest = [](auto field) {
    return [field](const Entry& a, const Entry& b) { return a.*field > b.*field; };
  };
  switch (key) {
    case SortKey::None:
      return;
    case SortKey::Name:
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.lower_name < b.lower_name; });
      return;
    case SortKey::Creation:
      std::stable_sort(entries.begin(), entries.end(), newest(&Entry::created));
      return;
    case SortKey::Access:
      std::stable_sort(entries.begin(), entries.end(), newest(&Entry::accessed));
      return;
    case SortKey::Write:
      std::stable_sort(entries.begin(), entries.end(), newest(&Entry::written));
      return;
  }
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back('\\');
  return path.append(name);
}

}  // namespace

bool menu_name_matches(std::string_view pattern, std::string_view name) {
  const std::string_view trimmed = text::trim(pattern);
  if (trimmed.empty() || trimmed == "*") return true;
  const std::string lower_pattern = text::ascii_lower(trimmed);
  const std::string lower_name = text::ascii_lower(name);
  if (lower_pattern.size() >= 2 && lower_pattern.starts_with("*.")) {
    return lower_name.ends_with("." + lower_pattern.substr(2));
  }
  std::string piece;
  for (char c : lower_pattern) {
    if (c != '*') piece.push_back(c);
  }
  return lower_name.find(piece) != std::string::npos;
}

std::vector<MenuNode> folder_entry_menu_nodes(const MenuServices& services, std::string_view folder,
                                              const FileMenuSettings& settings) {
  if (!services.fs) return {};
  auto listing = services.fs->list_directory(folder);
  if (!listing) return {};

  const std::string show_type = text::ascii_lower(settings.show_type);
  const bool folders_only = show_type == "dir";
  const bool files_only = show_type == "file";
  const bool split = !folders_only && !files_only && settings.split_dir_and_file;
  const std::uint32_t mask =
      settings.show_hidden_files ? platform::kAttrSystem : (platform::kAttrHidden | platform::kAttrSystem);

  std::vector<Entry> all;
  std::vector<Entry> folders;
  std::vector<Entry> files;
  std::size_t kept = 0;
  for (const auto& item : *listing) {
    const std::string name = text::sanitize_utf8(item.name);
    if (!menu_name_matches(settings.file_search_parttern, name)) continue;
    Entry entry;
    entry.path = join_path(folder, name);
    // The listing read each entry itself; only links need a second read of
    // their target.
    std::optional<platform::FileInfo> info = item.info;
    if ((info->attributes & platform::kAttrReparsePoint) != 0) {
      auto followed = services.fs->info(entry.path, true);
      if (!followed) continue;  // a dangling link, or gone meanwhile
      info = *followed;
    }
    if ((info->attributes & mask) != 0) continue;
    const bool directory = (info->attributes & platform::kAttrDirectory) != 0;
    if ((folders_only && !directory) || (files_only && directory)) continue;
    if (kept == kMenuFolderEntryLimit) {
      log::target("vantrell_core::menus")
          .warn("Menu folder listing cut after {} entries folder={}", kMenuFolderEntryLimit, folder);
      break;
    }
    ++kept;
    entry.lower_name = text::ascii_lower(name);
    entry.attributes = info->attributes;
    entry.created = info->creation_time;
    entry.accessed = info->last_access_time;
    entry.written = info->last_write_time;
    if (split) {
      (directory ? folders : files).push_back(std::move(entry));
    } else {
      all.push_back(std::move(entry));
    }
  }

  const SortKey key = sort_key_of(settings.file_sort_type);
  if (split) {
    sort_entries(folders, key);
    sort_entries(files, key);
    all = std::move(folders);
    all.insert(all.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  } else {
    sort_entries(all, key);
  }

  std::vector<MenuNode> nodes;
  nodes.reserve(all.size());
  for (const auto& entry : all) {
    const bool directory = (entry.attributes & platform::kAttrDirectory) != 0;
    std::string icon = directory || text::trim(entry.path).empty() ? std::string("icon:.") : file_icon_spec(entry.path);
    nodes.push_back(existing_path_menu_node(services, entry.path, directory,
                                            leaf_display_name(entry.path, directory, settings.show_extension),
                                            std::move(icon), (entry.attributes & platform::kAttrHidden) != 0));
  }
  return nodes;
}

}  // namespace vantrell
