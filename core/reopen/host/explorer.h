#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"

// File Explorer as the reopen history and the menus see it: the folders its
// tabs show (read through the Shell Windows collection), the rules that turn
// its location names and file URLs into paths, and navigating one of its
// windows to a folder.
namespace vantrell {

// One folder view: the folder shown (a file-system, UNC or shell path; empty
// when none could be found), its display name and its top-level window.
// Several views share a window when it has tabs.
struct ExplorerWindow {
  std::string path;
  std::string title;
  platform::Hwnd hwnd = 0;
  friend bool operator==(const ExplorerWindow&, const ExplorerWindow&) = default;
};

// A tab while it is queried or navigated: its folder, top-level window, shell
// view window (0 when unknown) and whether it is the one shown.
struct ExplorerTab {
  std::string path;
  platform::Hwnd window = 0;
  platform::Hwnd tab = 0;
  bool active = false;
  friend bool operator==(const ExplorerTab&, const ExplorerTab&) = default;
};

// What the Explorer calls need: the desktop's Shell Windows collection and
// windows, whether the program runs headless, and how a window is brought to
// the front (its failure is ignored here).
struct ExplorerAccess {
  const platform::Desktop* desktop = nullptr;
  bool headless = false;
  std::function<void(platform::Hwnd)> activate_window;
};

// A location URL as a path: "file:" URLs converted (empty when refused), any
// other text trimmed.
std::string location_url_to_path(std::string_view url);
// The browser is File Explorer: its program's file stem is "explorer".
bool is_file_explorer_browser(const std::optional<std::string>& full_name);

// Window handles compare by their low 32 bits.
bool same_window(platform::Hwnd a, platform::Hwnd b);

// The shown tab's view window: the window's first "ShellTabWindowClass"
// child, else its first descendant of that class; 0 when none.
platform::Hwnd find_active_tab_window(platform::WindowSystem& windows, platform::Hwnd window);
// An Explorer frame: class "CabinetWClass" or "CloverWidgitWin_0".
bool is_explorer_frame_window(platform::WindowSystem& windows, platform::Hwnd window);
// The tab a target names: the tab whose view window it is, else the only tab
// of that window, else the active one among several (the first otherwise).
std::optional<ExplorerTab> pick_window_tab(platform::Hwnd target, const std::vector<ExplorerTab>& tabs,
                                           platform::Hwnd active_tab);
// Orders one window's tabs: the shown one first and marked active.
std::vector<ExplorerTab> order_tabs_active_first(std::vector<ExplorerTab> tabs, platform::Hwnd active_tab);

// Every Explorer view in the windows' stacking order (topmost first), the
// shown tab of a window before its others. Runs COM on the calling thread.
Result<std::vector<ExplorerWindow>> query_explorer_windows(const ExplorerAccess& access);

// Navigates the window's tab (the shown one when it has several) to `path`,
// passed as given; whether Explorer accepted it.
bool navigate_explorer_tab(const ExplorerAccess& access, platform::Hwnd window, std::string_view path);
// Navigates an Explorer frame window to a folder (shell path, existing
// folder, or an existing file's folder; quotes and blanks around it go) and
// brings it to the front; false when the window is no Explorer frame, the
// path names nothing usable or Explorer refused.
bool navigate_explorer_window(const ExplorerAccess& access, platform::Hwnd window, std::string_view path);

}  // namespace vantrell
