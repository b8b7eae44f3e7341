#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/favor_settings.h"
#include "core/json/json_record.h"
#include "core/json/json_value.h"
#include "core/records/favor_menu.h"
#include "core/records/quick_paste_config.h"
#include "platform/fs.h"

// The readers of the configuration files shared with the earlier edition.
// Each follows one procedure: a missing file gives the record's defaults; an
// unreadable or invalid file is an error; otherwise the file's value is
// merged over the defaults (keys in any case and under old names, nulls
// replaced, enumerations normalised) and decoded. A value that does not fit
// the record is an error too: the defaults never stand in for a broken file,
// and none of these readers writes a file.
namespace vantrell {

// The file's value merged over `defaults`; nothing when the file is missing.
Result<std::optional<json::Value>> read_config_over_defaults(platform::FileSystem& fs, std::string_view path,
                                                             const json::Value& defaults);

// "配置 <path> 字段不兼容，未使用默认值：<decoder message>".
Error incompatible_config_error(std::string_view path, const Error& decoder_error);

// The reading procedure for any record with a codec.
template <json::Record T>
Result<T> read_config_record(platform::FileSystem& fs, std::string_view path, const T& defaults = T{}) {
  VANTRELL_ASSIGN_OR_RETURN(auto merged, read_config_over_defaults(fs, path, json::Codec<T>::to_value(defaults)));
  if (!merged) return defaults;
  auto record = json::from_value<T>(*merged);
  if (!record) return fail(incompatible_config_error(path, record.error()));
  return record;
}

// FavorConfig.json.
Result<FavorSettings> read_favor_settings(platform::FileSystem& fs, std::string_view path);
// user_favorMenu.json.
Result<FavorMenuData> read_favor_menu_data(platform::FileSystem& fs, std::string_view path);

// GlobalHotkeys.json.
Result<GlobalHotkeys> read_global_hotkeys_file(platform::FileSystem& fs, std::string_view path);
// "GlobalConfig 快捷键字段不兼容：<decoder message>".
Error global_config_hotkey_error(const Error& decoder_error);
// The four global hotkeys at start-up: from GlobalConfig.json when it holds
// any of them, else from GlobalHotkeys.json.
Result<GlobalHotkeys> load_global_hotkeys(platform::FileSystem& fs, std::string_view global_config_path,
                                          std::string_view hotkeys_path);

// The `Actions` of TextActionData.json, each with its eight common keys
// (Type, Title, Description, Simulate, SimulateDelay, Group, Data, Id) found in
// any letter case and respelled, and Type in its canonical name. A missing
// file gives an empty list.
Result<std::vector<json::Value>> read_text_action_objects(platform::FileSystem& fs, std::string_view path);
Result<json::Value> normalize_text_action_object(const json::Value& element);

}  // namespace vantrell
