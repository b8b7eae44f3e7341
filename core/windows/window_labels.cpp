#include "core/windows/window_labels.h"

#include <array>

#include "core/base/text.h"
#include "core/model/path_file_name.h"

namespace vantrell {

namespace {

// The shell's frame and proxy windows of modern applications and tabs.
constexpr std::array<std::string_view, 3> kRefusedClasses = {
    "ApplicationFrameWindow", "Windows.Internal.Shell.TabProxyWindow", "Windows.UI.Core.CoreWindow"};
// The automation host's floating button and menus.
constexpr std::string_view kAutomationHost = "Tovrask";
constexpr std::array<std::string_view, 3> kAutomationHostTitles = {"FloatButtonWindow", "SupperMenuWindow",
                                                                    "CircleMenuWindow"};
constexpr std::array<std::string_view, 2> kFolderWindowClasses = {"CabinetWClass", "CloverWidgitWin_0"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view value) {
  for (std::string_view item : list) {
    if (item == value) return true;
  }
  return false;
}

}  // namespace

bool is_listable_window(bool is_foreground, bool visible, bool tool_window, bool no_activate,
                        std::string_view class_name, std::string_view title, std::string_view process_name) {
  if (no_activate) return false;
  if (one_of(kRefusedClasses, class_name)) return false;
  if (process_name == kAutomationHost && one_of(kAutomationHostTitles, title)) return false;
  if (is_foreground) return true;
  return visible && !tool_window && !text::trim(title).empty();
}

std::string window_display_title(const WindowEntry& entry) {
  if (one_of(kFolderWindowClasses, entry.class_name) && text::scalar_count(entry.title) > 10) {
    // A drive root ("C:\") or a share root has no last component: the
    // title stays.
    if (auto tail = path_file_name(entry.title)) return *tail;
  }
  return entry.title;
}

std::string window_menu_label(const WindowEntry& entry) {
  std::string label;
  if (entry.is_foreground) label += "【前台】";
  if (entry.is_topmost) label += "【置顶】";
  if (entry.is_minimized) label += "【最小化】";
  if (entry.is_maximized) label += "【最大化】";
  return label + window_display_title(entry);
}

std::string window_group_label(const WindowEntry& entry) {
  std::string label = entry.is_foreground ? "【前台】" : "";
  return label + entry.process_name + " " + window_display_title(entry);
}

std::string window_exe_label(const WindowEntry& entry) {
  if (auto tail = path_file_name(entry.exe_path); tail && text::is_valid_utf8(*tail)) return *tail;
  return entry.process_name;
}

json::Value window_handle_param(const WindowEntry& entry) {
  json::Object param;
  param.push_back("windowHandle", json::Value(static_cast<std::int64_t>(entry.hwnd)));
  return json::Value(std::move(param));
}

bool is_explorer_process_name(std::string_view name) {
  return name.size() == 8 && text::equals_ascii_ci(name, "explorer");
}

}  // namespace vantrell
