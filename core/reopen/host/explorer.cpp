#include "core/reopen/host/explorer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/base/text.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"
#include "core/model/file_url_path.h"
#include "platform/fs.h"
#include "platform/shell_windows.h"
#include "platform/window_system.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::string_view kTabClass = "ShellTabWindowClass";
constexpr std::string_view kDefaultTitle = "资源管理器";
constexpr std::size_t kClassNameUnits = 64;

bool class_is(platform::WindowSystem& windows, platform::Hwnd window, std::string_view wanted) {
  const auto name = windows.class_name(window);
  if (!name) return false;
  // The class name is read into 64 UTF-16 units: a longer one is cut.
  return std::string_view(text::take_scalars(*name, kClassNameUnits - 1)) == wanted;
}

// COM on the calling thread; whether this call must undo it.
std::optional<bool> enter_apartment(platform::ShellWindows& shell, platform::HResult* failure = nullptr) {
  const platform::HResult hr = shell.co_initialize_sta();
  if (platform::hresult_succeeded(hr)) return true;
  if (hr == platform::kRpcEChangedMode) return false;
  if (failure != nullptr) *failure = hr;
  return std::nullopt;
}

// The last component of a path; none for a drive or share root.
std::string last_component(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const platform::WindowsPath parsed = platform::parse_windows_path(path);
  if (parsed.segments.empty()) return {};
  if (parsed.kind == platform::WindowsPathKind::Drive && parsed.segments.empty()) return {};
  return parsed.segments.back();
}

bool path_is_accepted(std::string_view path) {
  if (path.size() > 7 && text::starts_with_ascii_ci(path, "shell:::")) return true;
  if (path.starts_with("\\\\")) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

struct ShellSession {
  platform::ShellWindows& shell;
  bool undo = false;
  ~ShellSession() {
    if (undo) shell.co_uninitialize();
  }
};

}  // namespace

std::string location_url_to_path(std::string_view url) {
  const std::string_view trimmed = text::trim(url);
  if (trimmed.empty()) return {};
  if (text::starts_with_ascii_ci(trimmed, "file:")) return file_url_to_path(trimmed).value_or(std::string());
  return std::string(trimmed);
}

bool is_file_explorer_browser(const std::optional<std::string>& full_name) {
  if (!full_name) return false;
  std::string_view name = *full_name;
  const auto cut = name.find_last_of("\\/");
  if (cut != std::string_view::npos) name = name.substr(cut + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return text::equals_ascii_ci(name, "explorer");
}

bool same_window(platform::Hwnd a, platform::Hwnd b) {
  return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b);
}

platform::Hwnd find_active_tab_window(platform::WindowSystem& windows, platform::Hwnd window) {
  if (window == 0) return 0;
  const platform::Hwnd direct = windows.find_window(window, kTabClass, {});
  if (direct != 0) return direct;
  for (platform::Hwnd child : windows.enum_child_windows(window)) {
    if (class_is(windows, child, kTabClass)) return child;
  }
  return 0;
}

bool is_explorer_frame_window(platform::WindowSystem& windows, platform::Hwnd window) {
  if (window == 0) return false;
  return class_is(windows, window, "CabinetWClass") || class_is(windows, window, "CloverWidgitWin_0");
}

std::optional<ExplorerTab> pick_window_tab(platform::Hwnd target, const std::vector<ExplorerTab>& tabs,
                                           platform::Hwnd active_tab) {
  if (target == 0 || tabs.empty()) return std::nullopt;
  for (const ExplorerTab& tab : tabs) {
    if (tab.tab != 0 && same_window(tab.tab, target)) return tab;
  }
  std::vector<const ExplorerTab*> of_window;
  for (const ExplorerTab& tab : tabs) {
    if (same_window(tab.window, target)) of_window.push_back(&tab);
  }
  if (of_window.empty()) return std::nullopt;
  if (of_window.size() == 1) return *of_window.front();
  if (active_tab != 0) {
    for (const ExplorerTab* tab : of_window) {
      if (tab->tab != 0 && same_window(tab->tab, active_tab)) return *tab;
    }
  }
  for (const ExplorerTab* tab : of_window) {
    if (tab->active) return *tab;
  }
  return *of_window.front();
}

std::vector<ExplorerTab> order_tabs_active_first(std::vector<ExplorerTab> tabs, platform::Hwnd active_tab) {
  if (tabs.size() == 1) {
    tabs.front().active = true;
    return tabs;
  }
  for (ExplorerTab& tab : tabs) tab.active = tab.tab != 0 && active_tab != 0 && same_window(tab.tab, active_tab);
  const auto first = std::ranges::find_if(tabs, [](const ExplorerTab& t) { return t.active; });
  if (first != tabs.end()) std::rotate(tabs.begin(), first, first + 1);
  return tabs;
}

Result<std::vector<ExplorerWindow>> query_explorer_windows(const ExplorerAccess& access) {
  if (access.desktop == nullptr || !access.desktop->shell_windows) {
    return fail(Error::other("the Shell Windows collection is not available"));
  }
  platform::ShellWindows& shell = *access.desktop->shell_windows;
  platform::HResult init_failure = 0;
  const auto entered = enter_apartment(shell, &init_failure);
  if (!entered) return fail(Error::other("CoInitializeEx: " + platform::hresult_error_text(init_failure)));
  std::vector<ExplorerTab> found;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> names;
  {
    ShellSession session{shell, *entered};
    const auto count = shell.count();
    if (!count) return fail(Error::other("ShellWindows: " + platform::hresult_error_text(count.error())));
    for (std::uint32_t index = 0; index < *count; ++index) {
      const auto browser = shell.browser(index);
      if (!browser) continue;
      if (!is_file_explorer_browser(browser->full_name)) continue;
      const platform::Hwnd window = browser->hwnd.value_or(0);
      const platform::Hwnd tab = browser->view_window.value_or(0);
      const std::string name = browser->location_name.value_or(std::string());
      std::string path = location_url_to_path(browser->location_url.value_or(std::string()));
      if (path.empty()) path = std::string(shell_place_path_for_name(name));
      if (path.size() <= 1 || !path_is_accepted(path)) {
        path = browser->folder_path ? std::string(text::trim(*browser->folder_path)) : std::string();
      }
      found.push_back(ExplorerTab{std::move(path), window, tab, false});
      names[{static_cast<std::uint32_t>(window), static_cast<std::uint32_t>(tab)}] = name;
    }
  }
  std::vector<ExplorerTab> ordered;
  platform::WindowSystem* windows = access.desktop->windows.get();
  if (windows != nullptr) {
    for (platform::Hwnd top : windows->enum_windows()) {
      std::vector<ExplorerTab> taken;
      for (auto it = found.begin(); it != found.end();) {
        if (same_window(it->window, top)) {
          taken.push_back(std::move(*it));
          it = found.erase(it);
        } else {
          ++it;
        }
      }
      if (taken.empty()) continue;
      for (ExplorerTab& tab : order_tabs_active_first(std::move(taken), find_active_tab_window(*windows, top))) {
        ordered.push_back(std::move(tab));
      }
    }
  }
  for (ExplorerTab& rest : found) ordered.push_back(std::move(rest));

  std::vector<ExplorerWindow> out;
  out.reserve(ordered.size());
  for (ExplorerTab& tab : ordered) {
    std::string title = names[{static_cast<std::uint32_t>(tab.window), static_cast<std::uint32_t>(tab.tab)}];
    if (title.empty()) title = last_component(tab.path);
    if (title.empty()) title = std::string(kDefaultTitle);
    out.push_back(ExplorerWindow{std::move(tab.path), std::move(title), tab.window});
  }
  return out;
}

bool navigate_explorer_tab(const ExplorerAccess& access, platform::Hwnd window, std::string_view path) {
  if (window == 0 || access.headless || text::trim(path).empty()) return false;
  if (access.desktop == nullptr || !access.desktop->shell_windows) return false;
  platform::ShellWindows& shell = *access.desktop->shell_windows;
  const auto entered = enter_apartment(shell);
  if (!entered) return false;
  ShellSession session{shell, *entered};
  const auto count = shell.count();
  if (!count) return false;
  struct Candidate {
    std::uint32_t index;
    ExplorerTab tab;
  };
  std::vector<Candidate> browsers;
  for (std::uint32_t index = 0; index < *count; ++index) {
    const auto browser = shell.browser(index);
    if (!browser || !is_file_explorer_browser(browser->full_name)) continue;
    if (!same_window(browser->hwnd.value_or(0), window)) continue;
    browsers.push_back({index, ExplorerTab{{}, window, browser->view_window.value_or(0), false}});
  }
  if (browsers.empty()) return false;
  std::vector<ExplorerTab> tabs;
  for (const Candidate& c : browsers) tabs.push_back(c.tab);
  platform::Hwnd active = 0;
  if (access.desktop->windows) active = find_active_tab_window(*access.desktop->windows, window);
  std::uint32_t chosen = browsers.front().index;
  if (const auto picked = pick_window_tab(window, tabs, active); picked && picked->tab != 0) {
    for (const Candidate& c : browsers) {
      if (same_window(c.tab.tab, picked->tab)) {
        chosen = c.index;
        break;
      }
    }
  }
  return platform::hresult_succeeded(shell.navigate(chosen, path));
}

bool navigate_explorer_window(const ExplorerAccess& access, platform::Hwnd window, std::string_view path) {
  if (window == 0 || access.headless || access.desktop == nullptr || !access.desktop->windows) return false;
  if (!is_explorer_frame_window(*access.desktop->windows, window)) return false;
  std::string_view trimmed = text::trim(path);
  while (!trimmed.empty() && trimmed.front() == '"') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == '"') trimmed.remove_suffix(1);
  if (trimmed.empty()) return false;
  std::string target;
  if (is_shell_namespace_path(trimmed)) {
    target = std::string(trimmed);
  } else if (access.desktop->fs && is_folder_path(*access.desktop->fs, trimmed)) {
    auto full = access.desktop->fs->full_path(trimmed);
    target = full ? *full : std::string(trimmed);
  } else if (access.desktop->fs && is_file_path(*access.desktop->fs, trimmed)) {
    std::string_view parent = trimmed;
    const auto cut = parent.find_last_of("\\/");
    if (cut == std::string_view::npos) return false;
    parent = parent.substr(0, cut);
    // The parent of "C:\x" is the root "C:\", not the drive-relative "C:".
    std::string written(parent);
    if (written.size() == 2 && written[1] == ':') written += '\\';
    if (!is_folder_path(*access.desktop->fs, written)) return false;
    target = std::move(written);
  } else {
    return false;
  }
  if (!navigate_explorer_tab(access, window, target)) return false;
  if (access.activate_window) access.activate_window(window);
  return true;
}

}  // namespace vantrell
