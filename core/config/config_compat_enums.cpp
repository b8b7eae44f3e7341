#include <array>
#include <string>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/windows/window_position.h"

namespace vantrell {

namespace {

constexpr EnumEntry kDismissBehavior[] = {{0, "Hide"}, {1, "EdgeHide"}, {2, "Fold"}};
constexpr EnumEntry kCopyToastPlacement[] = {{0, "BottomCenter"}, {1, "TopRight"}, {2, "BottomRight"}};
constexpr EnumEntry kClipListExecuteMode[] = {
    {1, "SingleClickPaste"}, {2, "CopyThenDoubleClickPaste"}, {3, "DoubleClickOnly"}};
constexpr EnumEntry kClipListDisplayMode[] = {{0, "standard"}, {1, "minimal"}};
constexpr EnumEntry kClipListLayoutDensity[] = {{0, "compact"}, {1, "relaxed"}};
constexpr EnumEntry kClipListAppearanceSlot[] = {{0, "standard"}, {1, "simple"}, {2, "custom"}};
constexpr EnumEntry kListChrome[] = {{0, "rounded"}, {1, "hairline"}, {2, "flush"}};
constexpr EnumEntry kPanelStyle[] = {{0, "PanelStyle1"}, {1, "PanelStyle2"}, {2, "PanelStyle3"}, {3, "PanelStyle4"}};
constexpr EnumEntry kPanelClickAction[] = {{0, "OpenMenu"}, {1, "EnterFavorite"}};
constexpr EnumEntry kItemClickAction[] = {{0, "Open"}, {1, "Copy"}, {2, "Paste"}};
constexpr EnumEntry kDefaultInsertPos[] = {{0, "Start"}, {1, "End"}};
constexpr EnumEntry kUiThemeMode[] = {{0, "Auto"}, {1, "Light"}, {2, "Dark"}, {3, "Custom"}};
constexpr EnumEntry kShowType[] = {{0, "dir_file"}, {1, "dir"}, {2, "file"}};
constexpr EnumEntry kFileSortType[] = {{0, "NA"}, {1, "name"}, {2, "createTime"}, {3, "accessTime"}, {4, "editTime"}};
constexpr EnumEntry kTextActionType[] = {{1, "Internal"}, {2, "SingleReplace"}, {4, "ZExpression"},
                                         {5, "TovraskAction"}, {6, "Pair"}, {7, "Send"}};
constexpr EnumEntry kShortcutAction[] = {{0, "Auto"}, {1, "Simulate"}, {2, "Open"}, {3, "None"}};
constexpr EnumEntry kMouseWheelTrigger[] = {{0, "none"}, {1, "x1"}, {2, "x2"}};

// File and key path in ASCII lower case.
struct EnumSetting {
  std::string_view file;
  std::string_view path;
  std::span<const EnumEntry> entries;
};

constexpr std::array<EnumSetting, 20> kEnumSettings = {{
    {"clipconfig.json", "dismissbehavior", kDismissBehavior},
    {"clipconfig.json", "copytoastplacement", kCopyToastPlacement},
    {"clipconfig.json", "cliplistexecutemode", kClipListExecuteMode},
    {"clipconfig.json", "cliplistdisplaymode", kClipListDisplayMode},
    {"clipconfig.json", "cliplistlayoutdensity", kClipListLayoutDensity},
    {"clipconfig.json", "cliplistappearanceslot", kClipListAppearanceSlot},
    {"clipconfig.json", "cliplistcustomappearance.layout", kClipListDisplayMode},
    {"clipconfig.json", "cliplistcustomappearance.chrome", kListChrome},
    {"panelconfig.json", "panelstyle", kPanelStyle},
    {"panelconfig.json", "defaultclickaction", kPanelClickAction},
    {"panelconfig.json", "filedefaultclickaction", kItemClickAction},
    {"panelconfig.json", "folderdefaultclickaction", kItemClickAction},
    {"favorconfig.json", "defaultinsertpos", kDefaultInsertPos},
    {"globalconfig.json", "uithememode", kUiThemeMode},
    {"filemenuconfig.json", "showtype", kShowType},
    {"filemenuconfig.json", "filesorttype", kFileSortType},
    {"textactiondata.json", "type", kTextActionType},
    {"quickpasteconfig.json", "shortcut1action", kShortcutAction},
    {"quickpasteconfig.json", "shortcut2action", kShortcutAction},
    {"quickpasteconfig.json", "mousewheeltrigger", kMouseWheelTrigger},
}};

// Settings whose canonical form is the entry's number, whatever the file.
bool canonical_is_number(std::string_view key_path) {
  std::string path = text::ascii_lower(key_path);
  return path == "defaultinsertpos" || path == "cliplistexecutemode";
}

Error enum_error(std::string_view key_path) {
  return Error::other("配置 " + std::string(key_path) + " 枚举值不兼容，未使用默认值。");
}

Result<json::Value> normalize_window_position(std::string_view key_path, const json::Value& value) {
  std::string text;
  if (const std::string* s = value.as_string()) {
    text = *s;
  } else if (auto integer = value.as_i64()) {
    text = std::to_string(*integer);
  } else {
    return fail(Error::other("配置 " + std::string(key_path) + " 窗口位置类型不兼容。"));
  }
  std::optional<ShowWindowLocation> location = parse_show_window_location(text);
  if (!location) return fail(Error::other("配置 " + std::string(key_path) + " 窗口位置不兼容。"));
  return json::Value(show_window_location_name(*location));
}

const EnumEntry* match_entry(std::span<const EnumEntry> entries, const json::Value& value) {
  if (auto integer = value.as_i64()) {
    for (const EnumEntry& e : entries) {
      if (e.number == *integer) return &e;
    }
    return nullptr;
  }
  const std::string* s = value.as_string();
  if (!s) return nullptr;
  std::optional<std::int64_t> number = json::parse_i64_literal(*s);
  for (const EnumEntry& e : entries) {
    if ((number && e.number == *number) || text::equals_ascii_ci(e.name, *s)) return &e;
  }
  return nullptr;
}

}  // namespace

std::optional<std::span<const EnumEntry>> enum_table_for(std::string_view file_name, std::string_view key_path) {
  const std::string file = text::ascii_lower(file_name);
  const std::string path = text::ascii_lower(key_path);
  for (const EnumSetting& setting : kEnumSettings) {
    if (setting.file == file && setting.path == path) return setting.entries;
  }
  return std::nullopt;
}

bool is_window_position_key(std::string_view key_path) {
  return text::starts_with_ascii_ci(key_path, "ShowWindowLocation") ||
         text::equals_ascii_ci(key_path, "ShowMenuLocation");
}

Result<json::Value> normalize_enum_value(std::string_view file_name, std::string_view key_path,
                                         const json::Value& value) {
  if (value.is_null()) return value;
  if (is_window_position_key(key_path)) return normalize_window_position(key_path, value);
  std::optional<std::span<const EnumEntry>> table = enum_table_for(file_name, key_path);
  if (!table) return value;
  const EnumEntry* entry = match_entry(*table, value);
  if (!entry) return fail(enum_error(key_path));
  if (canonical_is_number(key_path)) return json::Value(entry->number);
  return json::Value(entry->name);
}

std::optional<std::int64_t> match_enum_value(std::string_view file_name, std::string_view key_path,
                                             const json::Value& value) {
  if (is_window_position_key(key_path)) {
    const std::string* s = value.as_string();
    if (!s) return std::nullopt;
    for (std::size_t i = 0; i < kShowWindowLocationNames.size(); ++i) {
      if (text::equals_ascii_ci(*s, kShowWindowLocationNames[i])) return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
  }
  std::optional<std::span<const EnumEntry>> table = enum_table_for(file_name, key_path);
  if (!table) return std::nullopt;
  if (const std::string* s = value.as_string()) {
    for (const EnumEntry& e : *table) {
      if (text::equals_ascii_ci(e.name, *s)) return e.number;
    }
    return std::nullopt;
  }
  if (auto integer = value.as_i64()) {
    for (const EnumEntry& e : *table) {
      if (e.number == *integer) return e.number;
    }
  }
  return std::nullopt;
}

}  // namespace vantrell
