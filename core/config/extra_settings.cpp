#include "core/config/extra_settings.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/base/text.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

// A text in both interface languages.
struct Bilingual {
  std::string_view zh;
  std::string_view en;
};

std::string_view pick(const Bilingual& text, UiLanguage language) {
  return language == UiLanguage::Chinese ? text.zh : text.en;
}

// What every page builder needs to make a field in one language.
struct PageBuilder {
  UiLanguage language;
  Bilingual group;

  json::Value field(std::string_view key, const Bilingual& label, const Bilingual& description,
                    std::string_view input_type, std::uint32_t order, json::Value value) const {
    return build_settings_field(key, pick(label, language), pick(description, language), pick(group, language),
                                input_type, order, std::move(value));
  }
  json::Value boolean(std::string_view key, const Bilingual& label, const Bilingual& description, std::uint32_t order,
                      bool value) const {
    return field(key, label, description, "boolean", order, json::Value(value));
  }
  json::Value text(std::string_view key, const Bilingual& label, const Bilingual& description, std::uint32_t order,
                   std::string_view value) const {
    return field(key, label, description, "text", order, json::Value(value));
  }
  json::Value choice(std::string_view key, const Bilingual& label, const Bilingual& description, std::uint32_t order,
                     std::string_view value, std::span<const SettingsChoice> choices) const {
    return build_enum_settings_field(key, pick(label, language), pick(description, language), pick(group, language),
                                     order, value, choices, language);
  }
  json::Value number(std::string_view key, const Bilingual& label, const Bilingual& description, std::uint32_t order,
                     json::Value value, double min, double max, double step) const {
    return build_number_settings_field(key, pick(label, language), pick(description, language), pick(group, language),
                                       order, std::move(value), min, max, step);
  }
};

constexpr Bilingual kNone{"", ""};

void add_editor(json::Value& field, std::string_view editor, bool stretch) {
  json::Object& object = *field.as_object();
  object.insert_or_assign("formEditor", json::Value(editor));
  if (stretch) object.insert_or_assign("stretchControl", json::Value(true));
}

json::Value selection_item(std::string_view key, std::string_view name, std::string_view description) {
  json::Object item;
  item.push_back("key", json::Value(key));
  item.push_back("name", json::Value(name));
  item.push_back("des", json::Value(description));
  return json::Value(std::move(item));
}

// ---- choice tables -------------------------------------------------------------

constexpr SettingsChoice kWindowPositions[] = {
    {"NA", "自动，一般是上次位置", "Auto (usually last position)"},
    {"CenterScreen", "屏幕中心", "Screen center"},
    {"MouseAround", "鼠标周围", "Near pointer"},
    {"MouseRightBottom", "鼠标右下", "Below-right of pointer"},
};

constexpr SettingsChoice kClickActions[] = {
    {"Open", "打开", "Open"},
    {"Copy", "复制", "Copy"},
    {"Paste", "粘贴", "Paste"},
};

constexpr SettingsChoice kPanelStyles[] = {
    {"PanelStyle1", "网格", "Grid"},
    {"PanelStyle2", "列表", "List"},
    {"PanelStyle3", "紧凑", "Compact"},
    {"PanelStyle4", "仅图标", "Icons only"},
};

constexpr SettingsChoice kBookmarkBrowsers[] = {
    {"", "自动（第一个发现的浏览器）", "Automatic (first found)"},
    {"msedge", "Microsoft Edge", "Microsoft Edge"},
    {"chrome", "Google Chrome", "Google Chrome"},
    {"chromium", "Chromium", "Chromium"},
    {"vivaldi", "Vivaldi", "Vivaldi"},
    {"brave", "Brave", "Brave"},
    {"360chromex", "360 极速浏览器", "360 Chrome"},
};

constexpr SettingsChoice kSortOrders[] = {
    {"NA", "默认", "Default"},
    {"name", "名称", "Name"},
    {"createTime", "创建时间", "Created"},
    {"accessTime", "访问时间", "Accessed"},
    {"editTime", "编辑时间", "Modified"},
};

constexpr SettingsChoice kDisplayKinds[] = {
    {"dir_file", "文件&文件夹", "Files and folders"},
    {"dir", "只显示文件夹", "Folders only"},
    {"file", "只显示文件", "Files only"},
};

struct DescribedChoice {
  SettingsChoice choice;
  Bilingual description;
};

constexpr DescribedChoice kThemeModes[] = {
    {{"Auto", "跟随系统", "System"}, {"自动跟随系统明暗主题设置。", "Follow the system light or dark appearance."}},
    {{"Light", "浅色", "Light"}, {"始终使用浅色主题。", "Always use the light theme."}},
    {{"Dark", "深色", "Dark"}, {"始终使用深色主题。", "Always use the dark theme."}},
    {{"Custom", "自定义", "Custom"},
     {"使用「背景色」「前景色」推导 Web 与宿主界面主题。",
      "Use background and foreground colors to derive the web and host theme."}},
};

constexpr SettingsChoice kLanguages[] = {
    {"system", "跟随系统", "System"},
    {"zh-CN", "中文", "中文"},
    {"en", "English", "English"},
};

constexpr Bilingual kColorFormat{"WPF 颜色格式：#AARRGGBB 或 #RRGGBB（无 Alpha 时视为 FF）。",
                                 "Color format: #AARRGGBB or #RRGGBB (FF alpha if omitted)."};

}  // namespace

UiLanguage effective_ui_language(UiLanguage preference, std::uint16_t system_ui_langid) {
  if (preference != UiLanguage::System) return preference;
  return platform::primary_language(system_ui_langid) == platform::primary_language(platform::kLangChineseSimplified)
             ? UiLanguage::Chinese
             : UiLanguage::English;
}

json::Value build_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                 std::string_view group, std::string_view input_type, std::uint32_t order,
                                 json::Value value) {
  json::Object field;
  field.reserve(14);
  field.push_back("key", json::Value(key));
  field.push_back("label", json::Value(label));
  field.push_back("description", json::Value(description));
  field.push_back("group", json::Value(group));
  field.push_back("inputType", json::Value(input_type));
  field.push_back("order", json::Value(order));
  field.push_back("min", json::Value());
  field.push_back("max", json::Value());
  field.push_back("step", json::Value());
  field.push_back("selectionItems", json::Value());
  field.push_back("value", std::move(value));
  field.push_back("messages", json::Value(json::Array{}));
  return json::Value(std::move(field));
}

json::Value build_enum_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                      std::string_view group, std::uint32_t order, std::string_view value,
                                      std::span<const SettingsChoice> choices, UiLanguage language) {
  json::Value field =
      build_settings_field(key, label, description, group, "enum", order, json::Value(text::ascii_lower(value)));
  json::Array items;
  items.reserve(choices.size());
  for (const SettingsChoice& choice : choices) {
    items.push_back(selection_item(text::ascii_lower(choice.key),
                                   language == UiLanguage::Chinese ? choice.zh_name : choice.en_name, ""));
  }
  field.as_object()->insert_or_assign("selectionItems", json::Value(std::move(items)));
  return field;
}

json::Value build_number_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                        std::string_view group, std::uint32_t order, json::Value value, double min,
                                        double max, double step) {
  json::Value field = build_settings_field(key, label, description, group, "number", order, std::move(value));
  json::Object& object = *field.as_object();
  // json::Value(double) is null for a value that is not finite.
  object.insert_or_assign("min", json::Value(min));
  object.insert_or_assign("max", json::Value(max));
  object.insert_or_assign("step", json::Value(step));
  return field;
}

json::Array appearance_settings_fields(const GlobalAppConfig& config, UiLanguage language) {
  const PageBuilder page{language, {"外观", "Appearance"}};
  json::Array fields;

  SettingsChoice theme_choices[std::size(kThemeModes)];
  json::Array theme_items;
  for (std::size_t i = 0; i < std::size(kThemeModes); ++i) {
    theme_choices[i] = kThemeModes[i].choice;
    theme_items.push_back(
        selection_item(text::ascii_lower(kThemeModes[i].choice.key),
                       language == UiLanguage::Chinese ? kThemeModes[i].choice.zh_name : kThemeModes[i].choice.en_name,
                       pick(kThemeModes[i].description, language)));
  }
  json::Value theme = page.choice(
      "UiThemeMode", {"界面主题", "Interface theme"},
      {"应用与宿主界面使用的主题；修改背景色或前景色后会自动切换为「自定义」。",
       "Theme for the app and host interface. Changing background or foreground colors switches to Custom."},
      1, config.ui_theme_mode, theme_choices);
  theme.as_object()->insert_or_assign("selectionItems", json::Value(std::move(theme_items)));
  fields.push_back(std::move(theme));

  json::Value background = page.text("WindowBackgroundColor", {"背景色", "Background color"}, kColorFormat, 2,
                                     config.window_background_color);
  add_editor(background, "color", false);
  fields.push_back(std::move(background));

  json::Value foreground =
      page.text("FontForegroundColor", {"前景色", "Foreground color"}, kColorFormat, 3, config.font_foreground_color);
  add_editor(foreground, "color", false);
  fields.push_back(std::move(foreground));

  json::Value image =
      page.text("WindowBackgroundImagePath", {"窗口背景图", "Window background image"},
                {"Vantrell 剪贴板/面板 WebView 页面全屏背景图（由前端 CSS 渲染）；留空表示仅使用背景色。",
                 "Background image for clipboard and panel web pages, rendered by CSS. Leave blank to use only the "
                 "background color."},
                4, config.window_background_image_path);
  add_editor(image, "imagefile", true);
  fields.push_back(std::move(image));

  json::Value blend = page.number("WindowBackgroundBlend", {"背景混合比例", "Background blend"},
                                  {"有背景图时生效：0 偏主题色（背景较淡），100 偏背景图（更透出图片）。",
                                   "With a background image: 0 favors the theme color; 100 favors the image."},
                                  5, json::Value(config.window_background_blend), 0, 100, 1);
  add_editor(blend, "slider", true);
  fields.push_back(std::move(blend));

  fields.push_back(page.boolean(
      "WindowBackgroundFrostedGlass", {"背景毛玻璃", "Frosted glass background"},
      {"有背景图时生效：开启后对窗口外壳使用毛玻璃模糊；关闭则仅半透明混合，性能更好、边缘也更干净。",
       "With a background image, blur the window surface. Turn off for simple translucent blending, better "
       "performance and cleaner edges."},
      6, config.window_background_frosted_glass));

  json::Value ui_language =
      page.field("UiLanguage", {"界面语言", "Interface language"},
                 {"默认跟随 Windows 显示语言；已打开的窗口立即切换。",
                  "Follows the Windows display language by default; open windows switch immediately."},
                 "enum", 7, json::Value(ui_language_text(parse_ui_language(config.ui_language))));
  json::Array language_items;
  for (const SettingsChoice& choice : kLanguages) {
    language_items.push_back(
        selection_item(choice.key, language == UiLanguage::Chinese ? choice.zh_name : choice.en_name, ""));
  }
  ui_language.as_object()->insert_or_assign("selectionItems", json::Value(std::move(language_items)));
  fields.push_back(std::move(ui_language));
  return fields;
}

json::Array startup_settings_fields(const GlobalAppConfig& config, UiLanguage language) {
  const PageBuilder page{language, {"系统", "System"}};
  json::Array fields;
  fields.push_back(page.boolean("LaunchAtStartup", {"开机自启", "Launch at sign-in"},
                                {"启用后将在当前用户登录 Windows 时自动启动 Halvorsten。",
                                 "Start Halvorsten when the current user signs in to Windows."},
                                1, config.launch_at_startup));
  fields.push_back(page.boolean(
      "RunAsAdministrator", {"以管理员身份运行", "Run as administrator"},
      {"启用后冷启动将尝试管理员权限；更改后可按提示重启。DEBUG 构建默认不自动提权，需设置环境变量 "
       "VYX_VANTRELL_ALLOW_DEBUG_ELEVATION=1 或使用 Release。",
       "Request administrator rights on cold start. Restart when prompted after changing. Debug builds need "
       "VYX_VANTRELL_ALLOW_DEBUG_ELEVATION=1; Release builds support automatic elevation."},
      2, config.run_as_administrator));
  return fields;
}

json::Array panel_settings_fields(const PanelSettings& settings, UiLanguage language) {
  const PageBuilder triggers{language, {"触发", "Triggers"}};
  const PageBuilder appearance{language, {"外观", "Appearance"}};
  json::Array fields;
  fields.push_back(triggers.choice(
      "ShowWindowLocation1", {"打开超级面板时的位置", "Super panel position"},
      {"通过 Tovrask 动作、快捷键等方式打开时，窗口出现的位置；鼠标与键盘触发共用此项。",
       "Window position when opened by Tovrask actions or shortcuts. Shared by mouse and keyboard triggers."},
      1, settings.show_window_location1, kWindowPositions));
  fields.push_back(triggers.choice("FolderDefaultClickAction", {"文件夹单击默认行为", "Folder click action"}, kNone, 2,
                                   settings.folder_default_click_action, kClickActions));
  fields.push_back(triggers.choice("FileDefaultClickAction", {"文件单击默认行为", "File click action"}, kNone, 3,
                                   settings.file_default_click_action, kClickActions));
  fields.push_back(
      appearance.choice("PanelStyle", {"面板样式", "Panel style"}, kNone, 4, settings.panel_style, kPanelStyles));
  return fields;
}

json::Array reopen_settings_fields(const UserSettings& settings, UiLanguage language) {
  const PageBuilder page{language, {"资源管理器", "File Explorer"}};
  json::Array fields;
  fields.push_back(page.boolean(
      "SaveReOpenHistory", {"记录资源管理器历史", "Keep File Explorer history"},
      {"关闭文件夹窗口或标签页后记录该目录；修改立即生效。关闭后停止新增，已有记录仍可在「重开」菜单中使用。",
       "Record folders when their File Explorer window or tab closes. Changes apply immediately. Turning this off "
       "stops new records while keeping existing history available in Reopen."},
      1, settings.save_re_open_history));
  fields.push_back(page.number(
      "ReOpenHistoryLimit", {"历史记录上限", "History limit"},
      {"最多保存的目录数，重复目录更新到最近位置。调小后不会立即删除已有历史，下一次记录目录时清理超出部分。",
       "Maximum saved folders. Repeated folders move to the most recent position. Reducing the limit keeps "
       "existing history until the next folder is recorded."},
      2, json::Value(settings.re_open_history_limit), 1, 2000, 1));
  const std::int32_t history_limit = settings.re_open_history_limit < 2 ? 1 : settings.re_open_history_limit;
  fields.push_back(page.number(
      "ReOpenMenuLimit", {"重开菜单显示数量", "Folders in Reopen"},
      {"「重开」菜单最多显示的最近关闭目录数，不包含当前已打开的目录，且不超过历史记录上限。",
       "Maximum recently closed folders shown in Reopen, excluding folders that are currently open. Cannot exceed "
       "the history limit."},
      3, json::Value(settings.re_open_menu_limit), 1, static_cast<double>(std::min(history_limit, 100)), 1));
  fields.push_back(page.boolean("ReOpenShowMenu",
                                {"运行重开动作时显示快捷窗", "Show the quick window when running Reopen"},
                                {"关闭时直接重开最近目录；按住 Ctrl 仍可打开快捷窗。",
                                 "When off, reopen the latest folder directly. Holding Ctrl still opens the quick "
                                 "window."},
                                4, settings.re_open_show_menu));
  return fields;
}

json::Array super_menu_settings_fields(const MenuGlobalSettings& settings, UiLanguage language) {
  const PageBuilder plain{language, kNone};
  const PageBuilder visible{language, {"显示条目", "Visible items"}};
  const PageBuilder bookmarks{language, {"浏览器书签", "Bookmarks"}};
  const PageBuilder window_menu{language, {"窗口菜单分组", "Window menu grouping"}};
  json::Array fields;
  fields.push_back(plain.number("MenuFontSize", {"字体大小", "Font size"}, kNone, 1,
                                json::Value(settings.menu_font_size), 12, 30, 1));
  fields.push_back(plain.number("MenuMaxWidth", {"菜单最大宽度", "Maximum menu width"}, kNone, 2,
                                json::Value(settings.menu_max_width), 300, 500, 10));
  fields.push_back(plain.number("MaxSingleLoadCount", {"子菜单加载条目", "Submenu batch size"},
                                {"子菜单首次显示条数；在子菜单内向下滚动滚轮时每次追加相同条数",
                                 "Items shown when a submenu opens. Scrolling down loads another batch of the same "
                                 "size."},
                                3, json::Value(settings.max_single_load_count), 5, 50, 5));
  fields.push_back(plain.choice("ShowMenuLocation", {"显示菜单位置", "Menu position"}, kNone, 4,
                                settings.show_menu_location, kWindowPositions));
  fields.push_back(visible.boolean("ShowSettingItem", {"显示设置按钮", "Show Settings button"}, kNone, 5,
                                   settings.show_setting_item));
  fields.push_back(visible.boolean("ShowAdderMenuItem", {"显示添加收藏菜单", "Show Add to favorites"}, kNone, 6,
                                   settings.show_adder_menu_item));
  fields.push_back(visible.boolean("ShowWindowMenuItem", {"显示窗口菜单", "Show window menu"}, kNone, 7,
                                   settings.show_window_menu_item));
  fields.push_back(visible.boolean("ExpandWindowMenu", {"展开窗口菜单", "Expand window menu"}, kNone, 8,
                                   settings.expand_window_menu));
  fields.push_back(visible.boolean("ShowBookMarksMenu", {"显示浏览器书签", "Show browser bookmarks"}, kNone, 9,
                                   settings.show_book_marks_menu));
  // The bookmark fields stand before the window-menu fields although their
  // order numbers come after them.
  fields.push_back(bookmarks.choice("BookmarkBrowser", {"书签浏览器", "Bookmark browser"},
                                    {"无需扩展，自动读取本机书签", "Read local bookmarks without an extension"}, 13,
                                    settings.bookmark_browser, kBookmarkBrowsers));
  fields.push_back(bookmarks.text("BookmarkFilePath", {"书签文件路径", "Bookmarks file"},
                                  {"可选：指定 Bookmarks 文件；留空发现 Default 和 Profile *",
                                   "Optional Bookmarks file; otherwise discover Default and Profile *"},
                                  14, settings.bookmark_file_path));
  fields.push_back(window_menu.boolean("Grouping", {"按进程分组", "Group by process"}, kNone, 10, settings.grouping));
  fields.push_back(plain.boolean("QuickLoadSubmenu", {"快速加载子菜单", "Load submenus at once"},
                                 {"开启后展开子菜单时一次性加载全部条目（条目很多时可能卡顿）",
                                  "Load every item when a submenu opens (large menus may be slow)."},
                                 11, settings.quick_load_submenu));
  fields.push_back(window_menu.boolean(
      "ShowWindowThumbnail", {"悬停显示窗口缩略图", "Show window thumbnail on hover"},
      {"在窗口操作菜单顶部显示小尺寸缩略图", "Show a small thumbnail atop the window actions menu."}, 12,
      settings.show_window_thumbnail));
  return fields;
}

json::Array file_menu_settings_fields(const FileMenuSettings& settings, UiLanguage language) {
  const PageBuilder page{language, kNone};
  json::Array fields;
  fields.push_back(page.boolean("PreferInternalBrowser",
                                {"文件夹优先在自有浏览器打开", "Prefer the built-in folder browser"},
                                {"在超级菜单内连续浏览目录；普通文件仍使用系统默认应用打开。",
                                 "Browse folders continuously inside Super menu; files still open in their default "
                                 "applications."},
                                0, settings.prefer_internal_browser));
  fields.push_back(page.boolean("ExpandOpenedFolder", {"展开 打开的文件夹", "Expand open folders"}, kNone, 1,
                                settings.expand_opened_folder));
  json::Value files = page.text("Files", {"自定义目录", "Custom folders"},
                                {"出现在文件菜单根部；可插入 --- 分割线。与收藏无关。",
                                 "Appear at the root of the file menu. Use --- for separators. Independent of "
                                 "favorites."},
                                2, settings.files);
  add_editor(files, "fileMenuPaths", false);
  fields.push_back(std::move(files));
  fields.push_back(
      page.choice("FileSortType", {"排序方式", "Sort order"}, kNone, 3, settings.file_sort_type, kSortOrders));
  fields.push_back(page.choice("ShowType", {"显示方式", "Display"}, kNone, 4, settings.show_type, kDisplayKinds));
  fields.push_back(page.boolean("ShowExtension", {"显示扩展名", "Show extensions"}, kNone, 5, settings.show_extension));
  fields.push_back(
      page.text("FileSearchParttern", {"筛选文件", "File filter"}, kNone, 6, settings.file_search_parttern));
  fields.push_back(
      page.boolean("ShowHiddenFiles", {"显示隐藏文件", "Show hidden files"}, kNone, 7, settings.show_hidden_files));
  fields.push_back(page.boolean("SplitDirAndFile", {"文件夹和文件分开显示", "Separate folders and files"}, kNone, 8,
                                settings.split_dir_and_file));
  fields.push_back(page.boolean("TopEdgeLine", {"贴顶晾衣绳", "Top-edge file line"},
                                {"指针停在屏幕顶边时落下文件菜单的绳子；全屏程序时不触发。",
                                 "Resting the pointer at the top screen edge drops a line of file menu folders; off "
                                 "while a full-screen program is in front."},
                                9, settings.top_edge_line));
  fields.push_back(page.number("TopEdgeLineDelay", {"晾衣绳展开延迟（毫秒）", "File line delay (ms)"},
                               {"指针在顶边停留多久后落下；越小越快，但沿顶边移动时更易误触。",
                                "How long to rest at the top edge before the line drops. Shorter is faster but "
                                "triggers more easily while moving along the edge."},
                               10, json::Value(settings.top_edge_line_delay), 0, 1000, 50));
  return fields;
}

}  // namespace vantrell
