#include "core/config/config_readers.h"

#include <array>
#include <string>
#include <utility>

#include "core/config/config_compat.h"
#include "core/config/config_file.h"
#include "core/config/json_members.h"

namespace vantrell {

namespace {

constexpr std::string_view kTextActionFile = "TextActionData.json";

}  // namespace

Result<std::optional<json::Value>> read_config_over_defaults(platform::FileSystem& fs, std::string_view path,
                                                             const json::Value& defaults) {
  VANTRELL_ASSIGN_OR_RETURN(auto loaded, read_config_file(fs, path));
  if (!loaded) return std::optional<json::Value>{};
  VANTRELL_ASSIGN_OR_RETURN(auto merged, merge_config_with_defaults(config_file_name(path), "", *loaded, defaults));
  return std::optional<json::Value>(std::move(merged));
}

Error incompatible_config_error(std::string_view path, const Error& decoder_error) {
  return Error::other("配置 " + std::string(path) + " 字段不兼容，未使用默认值：" + decoder_error.message);
}

Result<FavorSettings> read_favor_settings(platform::FileSystem& fs, std::string_view path) {
  return read_config_record<FavorSettings>(fs, path);
}

Result<FavorMenuData> read_favor_menu_data(platform::FileSystem& fs, std::string_view path) {
  return read_config_record<FavorMenuData>(fs, path);
}

Result<GlobalHotkeys> read_global_hotkeys_file(platform::FileSystem& fs, std::string_view path) {
  return read_config_record<GlobalHotkeys>(fs, path);
}

Error global_config_hotkey_error(const Error& decoder_error) {
  return Error::other("GlobalConfig 快捷键字段不兼容：" + decoder_error.message);
}

Result<GlobalHotkeys> load_global_hotkeys(platform::FileSystem& fs, std::string_view global_config_path,
                                          std::string_view hotkeys_path) {
  VANTRELL_ASSIGN_OR_RETURN(auto global, read_config_file(fs, global_config_path));
  if (!global) return read_global_hotkeys_file(fs, hotkeys_path);
  const json::Object* object = global->as_object();
  if (!object) return fail(Error::other("GlobalConfig 必须是对象。"));

  bool any_present = false;
  for (std::string_view key : {"HotkeyShowClipboard", "HotkeyFavorToggle", "HotkeyQuickPaste", "HotkeySuperMenu"}) {
    VANTRELL_ASSIGN_OR_RETURN(auto found, find_config_key("GlobalConfig.json", *object, key));
    any_present = any_present || found.has_value();
  }
  if (!any_present) return read_global_hotkeys_file(fs, hotkeys_path);

  VANTRELL_ASSIGN_OR_RETURN(auto merged, merge_config_with_defaults("globalconfig.json", "", *global,
                                                                    global_hotkeys_to_value(GlobalHotkeys{})));
  auto hotkeys = global_hotkeys_from_value(merged);
  if (!hotkeys) return fail(global_config_hotkey_error(hotkeys.error()));
  return hotkeys;
}

Result<json::Value> normalize_text_action_object(const json::Value& element) {
  const json::Object* source = element.as_object();
  if (!source) return fail(Error::other("TextActionData 包含非对象操作。"));
  json::Object object = *source;
  static constexpr std::array<std::string_view, 8> kCommonKeys = {"Type",          "Title", "Description", "Simulate",
                                                                  "SimulateDelay", "Group", "Data",        "Id"};
  for (std::string_view key : kCommonKeys) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored, find_config_key(kTextActionFile, object, key));
    if (!stored) continue;
    json::Value value = *config_detail::first_value(object, *stored);
    object.erase(*stored);
    if (key == "Type") {
      VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_enum_value(kTextActionFile, key, value));
      value = std::move(normalized);
    }
    object.push_back(std::string(key), std::move(value));
  }
  return json::Value(std::move(object));
}

Result<std::vector<json::Value>> read_text_action_objects(platform::FileSystem& fs, std::string_view path) {
  VANTRELL_ASSIGN_OR_RETURN(auto loaded, read_config_file(fs, path));
  if (!loaded) return std::vector<json::Value>{};
  VANTRELL_ASSIGN_OR_RETURN(auto actions, check_config_object(*loaded, "Actions"));
  if (!actions || !actions->is_array()) return fail(Error::other("TextActionData.Actions 必须是数组。"));
  std::vector<json::Value> out;
  for (const json::Value& element : *actions->as_array()) {
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_text_action_object(element));
    out.push_back(std::move(normalized));
  }
  return out;
}

}  // namespace vantrell
