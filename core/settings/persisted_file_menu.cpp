#include "core/settings/persisted_file_menu.h"

#include <array>

namespace vantrell {

namespace {

constexpr std::array<std::string_view, 11> kSettingsKeys = {
    "PreferInternalBrowser", "ExpandOpenedFolder", "Files",           "FileSortType",
    "ShowType",              "ShowExtension",      "FileSearchParttern", "ShowHiddenFiles",
    "SplitDirAndFile",       "TopEdgeLine",        "TopEdgeLineDelay"};

}  // namespace

json::Value persisted_file_menu_to_value(const PersistedFileMenu& menu) {
  json::Value value = file_menu_settings_to_json(menu.settings);
  json::Object& object = *value.as_object();
  object.push_back("KorvCustomPathsVersion", json::Value(menu.korv_custom_paths_version));
  if (!menu.korv_opened_folders.empty()) {
    json::Array folders;
    folders.reserve(menu.korv_opened_folders.size());
    for (const std::string& folder : menu.korv_opened_folders) folders.emplace_back(folder);
    object.push_back("KorvOpenedFolders", json::Value(std::move(folders)));
  }
  return value;
}

FileMenuSettingsField file_menu_settings_field(std::string_view key) {
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    if (kSettingsKeys[i] == key) return static_cast<FileMenuSettingsField>(i);
  }
  return FileMenuSettingsField::Ignored;
}

FileMenuSettingsField file_menu_settings_field(std::span<const std::byte> key) {
  return file_menu_settings_field(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

}  // namespace vantrell
