#include "core/clipboard_formats/window_process.h"

#include "core/base/text.h"
#include "core/clipboard_formats/process_name.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {
// The class-name buffer, in UTF-16 units.
constexpr std::size_t kClassNameUnits = 256;

bool never_activates(platform::WindowSystem& windows, platform::Hwnd window) {
  return (static_cast<std::uint64_t>(windows.get_window_long(window, platform::kGwlExStyle)) &
          platform::kWsExNoActivate) != 0;
}

platform::Hwnd root_of(platform::WindowSystem& windows, platform::Hwnd window) {
  const platform::Hwnd root = windows.ancestor(window, platform::kGaRoot);
  return root != 0 ? root : window;
}

bool is_taskbar(platform::WindowSystem& windows, platform::Processes& processes, platform::Hwnd window) {
  const WindowProcessInfo info = window_process_info(windows, processes, window);
  return is_taskbar_window(info.exe_name, info.class_name);
}

}  // namespace

WindowProcessInfo window_process_info(platform::WindowSystem& windows, platform::Processes& processes,
                                      platform::Hwnd window) {
  WindowProcessInfo info;
  if (const auto class_name = windows.class_name(window)) {
    std::u16string units = text::utf8_to_utf16(*class_name);
    if (units.size() > kClassNameUnits) units.resize(kClassNameUnits);
    info.class_name = text::utf16_to_utf8(units);
  }
  const std::uint32_t pid = windows.window_thread_process(window).process_id;
  if (pid == 0) return info;
  const auto image = processes.image_path(pid);
  if (!image) return info;
  const std::size_t sep = image->find_last_of("\\/");
  info.exe_name = sep == std::string::npos ? *image : image->substr(sep + 1);
  return info;
}

bool is_taskbar_window(std::string_view exe_name, std::string_view class_name) {
  if (!text::equals_ascii_ci(normalize_process_exe_name(exe_name), "explorer.exe")) return false;
  constexpr std::string_view kExact[] = {"Shell_TrayWnd", "Shell_SecondaryTrayWnd", "MSTaskSwWClass", "TaskSwitcherWnd",
                                         "TaskListThumbnailWnd"};
  for (std::string_view name : kExact) {
    if (class_name == name) return true;
  }
  return class_name.find("MSTaskList") != std::string_view::npos;
}

std::pair<bool, platform::Hwnd> is_target_candidate(platform::WindowSystem& windows, platform::Processes& processes,
                                                    platform::Hwnd window) {
  if (window == 0 || never_activates(windows, window) || !windows.is_window_visible(window)) return {false, 0};
  const platform::Hwnd root = root_of(windows, window);
  if (!windows.is_window_visible(root)) return {false, root};
  if (is_taskbar(windows, processes, root)) return {false, root};
  return {true, root};
}

platform::Hwnd resolve_target_window(platform::WindowSystem& windows, platform::Processes& processes,
                                     platform::Hwnd window, const ForegroundHistorySource& history) {
  if (never_activates(windows, window)) return window;
  const platform::Hwnd root = root_of(windows, window);
  if (!is_taskbar(windows, processes, root)) return root;
  const ForegroundHistory seen = history ? history() : ForegroundHistory{};
  if (const auto [ok, candidate] = is_target_candidate(windows, processes, seen.last_event_window); ok) {
    return candidate;
  }
  for (const platform::Hwnd recent : seen.recent) {
    if (const auto [ok, candidate] = is_target_candidate(windows, processes, recent); ok) return candidate;
  }
  const std::uint32_t own = processes.current_process_id();
  for (const platform::Hwnd top : windows.enum_windows()) {
    const std::uint32_t pid = windows.window_thread_process(top).process_id;
    if (pid == 0 || pid == own) continue;
    if (const auto [ok, candidate] = is_target_candidate(windows, processes, top); ok) return candidate;
  }
  return root;
}

std::string foreground_process_name(platform::WindowSystem& windows, platform::Processes& processes,
                                    const ForegroundHistorySource& history) {
  const platform::Hwnd foreground = windows.foreground_window();
  if (foreground == 0 || never_activates(windows, foreground)) return {};
  const platform::Hwnd target = resolve_target_window(windows, processes, foreground, history);
  return normalize_process_exe_name(window_process_info(windows, processes, target).exe_name);
}

bool is_point_over_window(platform::WindowSystem& windows, platform::Hwnd window, platform::Point point) {
  const auto rect = windows.window_rect(window);
  if (!rect || point.x < rect->left || point.x >= rect->right || point.y < rect->top || point.y >= rect->bottom) {
    return false;
  }
  if (window == 0 || !windows.is_window_visible(window)) return false;
  const platform::Hwnd hit = windows.window_from_point(point);
  return hit != 0 && root_of(windows, hit) == window;
}

}  // namespace vantrell
