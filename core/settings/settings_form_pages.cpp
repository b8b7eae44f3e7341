// The fields of the clipboard, trigger, quick-paste and data pages, with
// their texts in both languages.
#include <array>
#include <utility>

#include "core/settings/settings_form.h"

namespace vantrell::settings_form {

namespace {

struct Bilingual {
  std::string_view zh;
  std::string_view en;
};

constexpr Bilingual kNone{"", ""};

// Builds the fields of one page in one language.
struct Page {
  UiLanguage language;

  std::string_view pick(const Bilingual& text) const { return language == UiLanguage::English ? text.en : text.zh; }

  json::Value field(std::string_view key, std::string_view input_type, std::int32_t order, const Bilingual& group,
                    const Bilingual& label, const Bilingual& description, json::Value value) const {
    return build_settings_field(key, pick(label), pick(description), pick(group), input_type, order,
                                std::move(value));
  }
  json::Value boolean(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                      const Bilingual& description, bool value) const {
    return field(key, "boolean", order, group, label, description, json::Value(value));
  }
  json::Value text(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                   const Bilingual& description, std::string_view value) const {
    return field(key, "text", order, group, label, description, json::Value(value));
  }
  json::Value hotkey(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                     const Bilingual& description, std::string_view value) const {
    json::Value built = text(key, order, group, label, description, value);
    built.as_object()->insert_or_assign("formEditor", json::Value("hotkey"));
    return built;
  }
  json::Value number(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                     const Bilingual& description, std::int32_t value, std::uint32_t min, std::uint32_t max,
                     std::uint32_t step) const {
    return build_number_field(key, pick(label), pick(description), pick(group), order, value, min, max, step);
  }
  json::Value choice(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                     const Bilingual& description, std::string_view value, std::span<const FieldChoice> choices) const {
    return build_choice_field(key, pick(label), pick(description), pick(group), order, value, choices, language);
  }
  json::Value processes(std::string_view key, std::int32_t order, const Bilingual& group, const Bilingual& label,
                        const Bilingual& description, std::string_view value) const {
    return build_process_names_field(key, pick(label), pick(description), pick(group), order, value);
  }
};

constexpr std::array<FieldChoice, 3> kDismissChoices = {{
    {"hide", "普通隐藏", "Hide", "失去焦点后完全隐藏窗口。", "Hide the window completely when it loses focus."},
    {"edgehide", "贴边隐藏", "Hide at edge", "窗口贴屏幕边缘时自动收起，鼠标移入边缘再次展开。",
     "Collapse at the screen edge; move the pointer to the edge to expand."},
    {"fold", "自动折叠", "Fold", "失去焦点后收成标题栏，鼠标移入再展开。",
     "Fold to the title bar when focus is lost; hover to expand."},
}};

constexpr std::array<FieldChoice, 3> kToastChoices = {{
    {"bottomcenter", "屏幕底部居中", "Bottom center", "在工作区底部水平居中显示提示。",
     "Show notifications at the bottom center of the work area."},
    {"topright", "屏幕右上", "Top right", "在工作区右上角显示提示。",
     "Show notifications at the top right of the work area."},
    {"bottomright", "屏幕右下", "Bottom right", "在工作区右下角显示提示。",
     "Show notifications at the bottom right of the work area."},
}};

constexpr std::array<FieldChoice, 3> kExecuteModeChoices = {{
    {"singleclickpaste", "单击粘贴", "Click to paste", "单击列表项即粘贴。", "Click a list item to paste it."},
    {"copythendoubleclickpaste", "单击复制后双击粘贴", "Click to copy, double-click to paste",
     "第一次单击复制到剪贴板，第二次双击粘贴。", "Click to copy to the clipboard; double-click to paste."},
    {"doubleclickonly", "仅双击粘贴", "Double-click to paste", "仅双击列表项时粘贴。",
     "Paste only when a list item is double-clicked."},
}};

constexpr std::array<FieldChoice, 2> kDensityChoices = {{
    {"compact", "紧凑", "Compact", "默认列表间距。", "Default list spacing."},
    {"relaxed", "宽松", "Relaxed", "增大条目内边距与区块间距，便于阅读与点击。",
     "Add padding and space between sections for easier reading and clicking."},
}};

constexpr std::array<FieldChoice, 4> kWindowLocationChoices = {{
    {"na", "自动，一般是上次位置", "Auto (usually last position)", "", ""},
    {"centerscreen", "屏幕中心", "Screen center", "", ""},
    {"mousearound", "鼠标周围", "Near pointer", "", ""},
    {"mouserightbottom", "鼠标右下", "Below-right of pointer", "", ""},
}};

constexpr std::array<FieldChoice, 3> kWheelChoices = {{
    {"none", "关闭", "Off", "保留鼠标侧键原有行为。", "Keep the mouse side button's original behavior."},
    {"x1", "鼠标侧键 X1", "Mouse side button X1", "按住 X1 滚动滚轮打开或切换，松开 X1 粘贴，右键取消。",
     "Hold X1 and scroll to open or select; release X1 to paste; right-click to cancel."},
    {"x2", "鼠标侧键 X2", "Mouse side button X2", "按住 X2 滚动滚轮打开或切换，松开 X2 粘贴，右键取消。",
     "Hold X2 and scroll to open or select; release X2 to paste; right-click to cancel."},
}};

constexpr Bilingual kShortcuts{"快捷键", "Shortcuts"};

std::string_view execute_mode_text(std::int32_t mode) {
  if (mode == 2) return "copythendoubleclickpaste";
  if (mode == 3) return "doubleclickonly";
  return "singleclickpaste";
}

}  // namespace

json::Array clip_page_fields(const ClipConfigDto& clip, std::string_view filter_items_text, UiLanguage language) {
  const Page page{language};
  constexpr Bilingual kFilters{"列表筛选", "List filters"};
  constexpr Bilingual kBehavior{"控制", "Behavior"};
  constexpr Bilingual kCopy{"复制", "Copy"};
  constexpr Bilingual kPaste{"粘贴", "Paste"};
  constexpr Bilingual kGeneral{"常规", "General"};
  json::Array fields;

  json::Value filters = page.text(
      "FilterItems", 1, kFilters, {"分类标签", "Category tabs"},
      {"剪贴板顶部分类选项（文本、图片、文件等）。可增删、改名、改类型与排序。置顶分栏由「单独显示置顶项」控制。",
       "Categories above the clipboard list (text, images, files, etc.). Add, remove, rename, change types or "
       "reorder them. The pinned tab is controlled by the separate pinned items option."},
      filter_items_text);
  filters.as_object()->insert_or_assign("formEditor", json::Value("filterItems"));
  filters.as_object()->insert_or_assign("stretchControl", json::Value(true));
  fields.push_back(std::move(filters));

  fields.push_back(page.processes(
      "BlackList", 2, kBehavior, {"黑名单", "Blocked processes"},
      {"当前台进程为黑名单中的进程时，不收集剪贴板内容。进程名不区分大小写，可带或不带 .exe，多个用逗号或分号分隔。",
       "Skip clipboard capture while a listed process is in the foreground. Names are case-insensitive, with or "
       "without .exe; separate them with commas or semicolons."},
      clip.black_list));

  json::Value max_items = page.number(
      "MaxItemSize", 3, kBehavior, {"记录历史条目上限", "History item limit"},
      {"仅约束非置顶历史；置顶不计入此上限。超出后大约每 10 秒自动清理较早的非置顶项；在设置中调低上限会先确认再永久删除超出部分。",
       "Limits unpinned history only. Older unpinned items are cleaned up about every 10 seconds. Lowering the limit "
       "asks for confirmation before permanently deleting excess items."},
      clip.max_item_size, 1, 0, 1);
  {
    json::Object& object = *max_items.as_object();
    object.insert_or_assign("max", json::Value());
    object.insert_or_assign("presets",
                            json::Value(json::Array{json::Value(25.0), json::Value(100.0), json::Value(500.0),
                                                    json::Value(9999.0)}));
    object.insert_or_assign("formEditor", json::Value("numberPresets"));
    object.insert_or_assign("stretchControl", json::Value(true));
  }
  fields.push_back(std::move(max_items));

  fields.push_back(page.boolean("ClearFilterWhileHide", 4, kBehavior, {"隐藏窗口后清空筛选", "Clear filters when hidden"},
                                kNone, clip.clear_filter_while_hide));
  fields.push_back(page.choice("DismissBehavior", 5, kBehavior, {"窗口失焦行为", "When focus is lost"},
                               {"失去焦点时的窗口表现：普通隐藏、贴边隐藏或自动折叠为标题栏。",
                                "Hide, collapse at the screen edge, or fold to the title bar when focus is lost."},
                               clip.dismiss_behavior, kDismissChoices));
  fields.push_back(page.boolean("EnableNoFocusMode", 6, kBehavior, {"无焦点模式", "No-focus mode"},
                                {"开启时剪贴板窗口不抢焦点即可输入；关闭后打开窗口会激活并聚焦搜索框。",
                                 "Allow typing without taking focus. When off, opening the window activates it and "
                                 "focuses search."},
                                clip.enable_no_focus_mode));
  fields.push_back(page.boolean(
      "AutoScrollToTop", 7, kBehavior, {"自动回到顶部", "Return to top automatically"},
      {"隐藏后再次打开时回到顶部并清除上次选中，回车即执行第一项。固定、折叠、贴边或切到收藏时，列表无键盘、点击或滚动操作达到闲置时间后回到顶部；指针停在窗口上、窗口激活、编辑或弹层打开时不回顶。不清除搜索和筛选。",
       "When reopened after hiding, return to the top and clear the last selection, so Enter runs the first item. "
       "While pinned, folded, edge-hidden or showing favorites, return after no list keyboard, click or scroll "
       "activity for the idle time; never while the pointer is over the window, it is active, editing or a popup is "
       "open. Search and filters are kept."},
      clip.auto_scroll_to_top));
  fields.push_back(page.number(
      "AutoScrollToTopIdleSeconds", 8, kBehavior, {"闲置时间（秒）", "Idle time (seconds)"},
      {"固定、折叠、贴边或切到收藏时的闲置时间；隐藏后再次打开不受此限制。范围为 1–86400 秒。",
       "Idle time while pinned, folded, edge-hidden or showing favorites; reopening after hiding always returns. "
       "Range: 1–86400 seconds."},
      static_cast<std::int32_t>(clip.auto_scroll_to_top_idle_seconds), 1, 86400, 1));

  fields.push_back(page.boolean("CollectTovraskSteps", 7, kCopy, {"收集Tovrask步骤", "Capture Tovrask steps"}, kNone,
                                clip.collect_tovrask_steps));
  fields.push_back(page.boolean("AllowDuplicateCopy", 8, kCopy, {"允许重复复制", "Allow duplicate copies"}, kNone,
                                clip.allow_duplicate_copy));
  fields.push_back(page.boolean(
      "ShowCopyMessage", 9, kCopy, {"剪贴板改变时提示", "Notify on clipboard changes"},
      {"剪贴板改变时显示提示（需 Vantrell 在运行）。位置由下方「提示位置」控制。与「触发自定义动作」互不影响，可同时开启。",
       "Show a notification when the clipboard changes while Vantrell is running. The position option below "
       "controls its placement. Notifications and custom actions can both be enabled."},
      clip.show_copy_message));
  fields.push_back(page.choice("CopyToastPlacement", 10, kCopy, {"提示位置", "Notification position"},
                               {"剪贴板改变提示与宿主通知的屏幕位置。默认右下角；也可选右上或底部居中。",
                                "Position of clipboard and host notifications. Defaults to bottom right; top right "
                                "and bottom center are also available."},
                               clip.copy_toast_placement, kToastChoices));
  fields.push_back(page.text(
      "ClipChangedActionId", 11, kCopy, {"剪贴板改变时触发自定义动作", "Run an action on clipboard changes"},
      {"填写 Tovrask 自定义动作的 ID（不是动作名称）。与上方「剪贴板改变时提示」互不影响，可同时开启。优先经 Tovrask 插件 RPC 调用；插件未连接时回退到 tovrask:runaction 协议（需本机已安装并注册 Tovrask）。",
       "Enter the Tovrask action ID. Works independently of notifications. Uses Tovrask plugin RPC, or falls back "
       "to tovrask:runaction when the plugin is disconnected (requires Tovrask installed and registered)."},
      clip.clip_changed_action_id));
  fields.push_back(page.boolean("IgnoreWhiteSpace", 12, kCopy, {"忽略空白剪贴板内容", "Ignore blank clipboard content"},
                                {"当剪贴板内容是换行符, 制表符, 空白符等字符的时候, 忽略, 不收藏",
                                 "Skip content containing only whitespace, tabs or line breaks."},
                                clip.ignore_white_space));
  fields.push_back(page.text(
      "TextProcessExpresstion", 13, kCopy, {"预处理表达式", "Preprocessing expression"},
      {"剪贴板出现文本时先执行表达式再收藏。须以 $= 或 $$ 开头（与 Tovrask 相同）；$= 内可用变量 text 表示剪贴板文本。",
       "Evaluate an expression before saving clipboard text. Start with $= or $$, as in Tovrask; $= can use the "
       "text variable for clipboard content."},
      clip.text_process_expression));

  fields.push_back(page.number("DefaultPasteDelay", 14, kPaste, {"粘贴前延迟", "Delay before paste"},
                               {"执行粘贴前的等待毫秒数，可避免目标窗口未就绪。",
                                "Wait this many milliseconds before pasting so the target window can become ready."},
                               clip.default_paste_delay, 0, 2000, 50));
  fields.push_back(page.processes(
      "UseShiftInsertToPasteProc", 15, kPaste, {"使用 Shift+Insert 粘贴的进程", "Use Shift+Insert in these processes"},
      {"从剪贴板历史来源进程中选择；与内置默认（cmd、ConsoleWindowClass 控制台等）合并生效。",
       "Choose from history source processes. Combined with built-in defaults such as cmd and ConsoleWindowClass "
       "consoles."},
      clip.use_shift_insert_to_paste_proc));
  fields.push_back(page.boolean("PasteWithNewLine", 16, kPaste,
                                {"粘贴文本时自动换行", "Append a line break when pasting text"}, kNone,
                                clip.paste_with_new_line));
  fields.push_back(page.boolean("PlainTextPasteByDefault", 17, kPaste, {"富文本默认处理方式", "Rich text output"},
                                {"用于复制、粘贴和拖放；仅文字去掉格式及内嵌图片，独立图片、文件、动作步骤照常。",
                                 "Used for copy, paste and drag. Text only removes formatting and embedded images; "
                                 "standalone images, files and action steps keep their types."},
                                clip.plain_text_paste_by_default));
  fields.push_back(page.boolean("StandardPaste", 18, kPaste, {"默认规范粘贴", "Use standard paste by default"}, kNone,
                                clip.standard_paste));
  fields.push_back(page.boolean("UsingNumberKeyToPaste", 19, kPaste, {"使用数字键进行粘贴", "Paste with number keys"},
                                {"例如，主键盘上的数字，或者小键盘上的数字键都可以\n输入1就粘贴第1项\n输入9就粘贴第9项\n输入0就粘贴第10项",
                                 "Use number keys on the keyboard or numpad.\n1 pastes the first item.\n9 pastes the "
                                 "ninth item.\n0 pastes the tenth item."},
                                clip.using_number_key_to_paste));
  fields.push_back(page.choice("ClipListExecuteMode", 20, kPaste, {"列表项粘贴触发方式", "List paste trigger"},
                               {"单击粘贴、单击复制后双击粘贴，或仅双击粘贴。",
                                "Click to paste, click to copy then double-click to paste, or double-click only."},
                               execute_mode_text(clip.clip_list_execute_mode), kExecuteModeChoices));
  fields.push_back(page.boolean("ClipListSeparatePinnedUi", 21, kPaste,
                                {"单独分栏显示置顶项", "Show pinned items in a separate tab"},
                                {"开启后使用「置顶」分栏；关闭后置顶项混排于各分类列表。",
                                 "Show a Pinned tab when enabled; otherwise include pinned items in each category."},
                                clip.clip_list_separate_pinned_ui));
  fields.push_back(page.boolean(
      "ClipListImageHoverPreviewEnabled", 22, kPaste, {"图片与视频悬停预览", "Preview images and videos on hover"},
      {"悬停图片、GIF 或视频文件时显示预览。GIF 自动播放，视频点击后静音播放；关闭后保留文字提示。",
       "Preview images, GIFs and video files on hover. GIFs animate automatically; click a video to play it muted. "
       "Text tooltips remain when disabled."},
      clip.clip_list_image_hover_preview_enabled));
  fields.push_back(page.number("ClipListImagePreviewMaxHeightPx", 23, kPaste,
                               {"列表图片预览最大高度", "Maximum image preview height"},
                               {"历史列表中图片缩略图的最大显示高度（像素）。",
                                "Maximum height of image thumbnails in history, in pixels."},
                               clip.clip_list_image_preview_max_height_px, 40, 640, 10));
  fields.push_back(page.choice("ClipListLayoutDensity", 24, kPaste, {"列表布局密度", "List density"},
                               {"紧凑为默认列表间距；宽松模式增大条目内边距与标题/正文区块间距，便于阅读与点击。",
                                "Compact uses the default spacing. Relaxed adds padding and space between title and "
                                "content for easier reading and clicking."},
                               clip.clip_list_layout_density, kDensityChoices));

  fields.push_back(page.boolean("DoNotRemindOnClear", 25, kGeneral, {"清空时不提示", "Skip confirmation when clearing"},
                                kNone, clip.do_not_remind_on_clear));
  fields.push_back(page.number("SplitLinesMaxCount", 26, kGeneral,
                               {"按行拆分最大行数，超过了会提示", "Confirm before splitting many lines"},
                               {"按行拆分为多条历史时，超过此行数将提示确认。",
                                "Ask for confirmation when splitting text into more than this many history items."},
                               clip.split_lines_max_count, 10, 5000, 10));
  return fields;
}

json::Array trigger_page_fields(const GlobalHotkeys& hotkeys, const ClipConfigDto& clip, UiLanguage language) {
  const Page page{language};
  constexpr Bilingual kTriggers{"触发", "Triggers"};
  json::Array fields;
  fields.push_back(page.hotkey("HotkeyClipToggle", 1, kShortcuts, {"显示/隐藏剪贴板窗口", "Show/hide clipboard window"},
                               {"全局快捷键，执行 clip toggle。留空表示禁用。",
                                "Global shortcut for clip toggle. Leave blank to disable."},
                               hotkeys.hotkey_show_clipboard));
  fields.push_back(page.hotkey("HotkeyFavorToggle", 2, kShortcuts, {"收藏面板", "Favorites panel"},
                               {"全局快捷键，显示或隐藏收藏面板。留空表示禁用。",
                                "Global shortcut to show or hide favorites. Leave blank to disable."},
                               hotkeys.hotkey_favor_toggle));
  fields.push_back(page.hotkey(
      "HotkeySuperMenu", 3, kShortcuts, {"打开超级菜单", "Open Super menu"},
      {"在任意应用中直接打开超级菜单，可切换窗口、文件、收藏、书签、文本和剪贴板。无需先打开剪贴板窗口，也不依赖 Tovrask。留空表示禁用。",
       "Open Super menu from any app, with Windows, Files, Favorites, Bookmarks, Text and Clipboard categories. "
       "Vantrell must be running; Tovrask is optional. Leave blank to disable."},
      hotkeys.hotkey_super_menu));
  fields.push_back(page.choice("ShowWindowLocation", 4, kTriggers, {"打开剪贴板窗口时的位置", "Clipboard window position"},
                               {"通过 Tovrask 动作、快捷键等方式打开时，窗口出现的位置；鼠标与键盘触发共用此项。",
                                "Window position when opened by Tovrask actions or shortcuts. Shared by mouse and "
                                "keyboard triggers."},
                               clip.show_window_location, kWindowLocationChoices));
  fields.push_back(page.boolean("UseWinVShortcut", 5, kTriggers, {"使用 Win+V 打开剪贴板", "Open clipboard with Win+V"},
                                {"通过注册表禁用系统 Win+V 剪贴板历史并接管该快捷键。修改后需重启 Windows 资源管理器后生效。",
                                 "Disable Windows clipboard history through the registry and use Win+V for Vantrell. "
                                 "Requires restarting Windows Explorer to take effect."},
                                clip.use_win_v_shortcut));
  fields.push_back(page.boolean(
      "EnableVvTabTextInstruction", 6, kTriggers, {"文本指令 vv+Tab / vvv", "Text command vv+Tab / vvv"},
      {"在任意输入框输入 vv 后按 Tab，或连按三次 v，自动退格删除已输入字母并显示剪贴板窗口。需 Vantrell 在运行。",
       "Type vv then Tab, or v three times, in any text field. Vantrell removes the typed letters and opens the "
       "clipboard window. Requires Vantrell running."},
      clip.enable_vv_tab_text_instruction));
  return fields;
}

json::Array quick_paste_page_fields(const GlobalHotkeys& hotkeys, const QuickPasteConfig& quick_paste,
                                    UiLanguage language) {
  const Page page{language};
  constexpr Bilingual kGeneral{"常规", "General"};
  constexpr Bilingual kMemory{"选择记忆", "Selection memory"};
  constexpr Bilingual kSequential{"连续粘贴", "Sequential paste"};
  json::Array fields;
  fields.push_back(page.hotkey("HotkeyQuickPaste", 1, kShortcuts, {"便捷粘贴", "Quick paste"},
                               {"按住快捷键弹出最近剪贴板预览，松开即粘贴选中项；滚轮或方向键切换条目。留空表示禁用。",
                                "Hold the shortcut to preview recent clipboard items; release to paste. Use the wheel "
                                "or arrow keys to select. Leave blank to disable."},
                               hotkeys.hotkey_quick_paste));
  fields.push_back(page.choice(
      "MouseWheelTrigger", 2, kShortcuts, {"鼠标侧键 + 滚轮", "Mouse side button + wheel"},
      {"按住所选侧键并滚动滚轮，打开便捷粘贴并切换条目；松开侧键粘贴选中项，右键取消。未滚动的侧键单击在松开时执行原操作；滚轮手势由 Vantrell 接管。",
       "Hold the selected side button and scroll to open quick paste and select an item. Release to paste; "
       "right-click to cancel. A side-button click without scrolling keeps its original action."},
      quick_paste.mouse_wheel_trigger, kWheelChoices));
  fields.push_back(page.number("ListLimit", 3, kGeneral, {"非置顶条数", "Unpinned item count"},
                               {"便捷粘贴浮窗中最多显示的最近（非置顶）剪贴板条目数；置顶条目全部排在末尾且不计入此上限。",
                                "Maximum recent unpinned items in quick paste. All pinned items appear at the end and "
                                "do not count toward this limit."},
                               quick_paste.list_limit, 3, 50, 1));
  fields.push_back(page.boolean("RememberSelection", 4, kMemory, {"记忆选中项", "Remember selection"},
                                {"启用后，在记忆有效期内再次打开便捷粘贴时，自动切换到上次条目的下一项；关闭后每次从第一项开始。",
                                 "Within the memory duration, reopen quick paste at the item after the last "
                                 "selection. When off, always start at the first item."},
                                quick_paste.remember_selection));
  fields.push_back(page.number("SelectionMemorySeconds", 5, kMemory, {"记忆有效期（秒）", "Memory duration (seconds)"},
                               {"启用记忆选中项时，在此秒数内再次打开时应用记忆；超时后回到第一项。",
                                "Remember the selection for this many seconds; after that, return to the first item."},
                               quick_paste.selection_memory_seconds, 0, 300, 1));
  fields.push_back(page.number("BurstGapSeconds", 6, kSequential, {"爆发间隔（秒）", "Burst interval (seconds)"},
                               {"从终点往更早推断队列时，相邻两条创建时间超过该间隔则停止收入。",
                                "Stop extending the queue backward when adjacent items were created farther apart "
                                "than this interval."},
                               quick_paste.burst_gap_seconds, 0, 300, 1));
  fields.push_back(page.number("MaxQueueLength", 7, kSequential, {"队列上限", "Queue limit"},
                               {"一次连续粘贴最多包含的条目数（含终点）。",
                                "Maximum items in one sequential paste queue, including the final item."},
                               quick_paste.max_queue_length, 1, 50, 1));
  fields.push_back(page.number("SessionIdleSeconds", 8, kSequential, {"空闲超时（秒）", "Idle timeout (seconds)"},
                               {"武装后若超过该时间没有下一次粘贴，则自动取消连续粘贴。",
                                "Cancel sequential paste if no further paste occurs within this time after arming."},
                               quick_paste.session_idle_seconds, 10, 600, 1));
  return fields;
}

json::Array data_location_page_fields(const std::optional<std::string>& data_folder, UiLanguage language) {
  const Page page{language};
  json::Array fields;
  fields.push_back(page.field(
      "dataFolder", "folder", 1, {"位置", "Location"}, {"数据文件夹", "Data folder"},
      {"首次启动会检测并直接使用旧版数据文件夹，之后记住该位置，不搬动已有数据。填写程序目录以外的绝对路径，保存时确认并重启；更改位置不会自动迁移数据。留空恢复默认 HalvorstenLisker。",
       "First launch detects and uses the existing data folder, then remembers it. Enter an absolute path outside "
       "the program folder; saving asks for confirmation and restart. Changing the folder does not move data. Leave "
       "blank to restore HalvorstenLisker."},
      json::Value(data_folder.value_or(""))));
  return fields;
}

}  // namespace vantrell::settings_form
