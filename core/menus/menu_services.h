#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/path_probes.h"

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
class FileSystem;
class Volumes;
}  // namespace vantrell::platform

// What the menu builders need of the machine beyond the file system. The
// window catalogue, the reopen and recent-file readers and the drive list
// belong to other parts of the host; they reach the menus through this one
// record, which the host fills when it registers the menu model and tests
// fill with recording fakes.
namespace vantrell {

// One top-level window as the window menus see it.
struct MenuWindowFacts {
  std::string title;
  std::string process_name;  // program file name without extension
  std::string exe_path;      // empty when not available
  std::string class_name;
  std::int64_t window_handle = 0;
  std::uint32_t pid = 0;
  bool foreground = false;
  bool topmost = false;
  bool minimized = false;
  bool maximized = false;
  bool penetrate = false;  // click-through is on
  std::uint8_t alpha = 255;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A window-list entry: one window, or the windows of one program (never
// empty).
using MenuWindowGroup = std::vector<MenuWindowFacts>;

// The window catalogue as the menus use it.
class MenuWindowCatalogue {
 public:
  virtual ~MenuWindowCatalogue() = default;
  // None when the handle names no window that takes input.
  virtual std::optional<MenuWindowFacts> describe(std::int64_t handle) = 0;
  // All windows (Z order, topmost first) without `left_out`, grouped by
  // program when `grouping` is on.
  virtual std::vector<MenuWindowGroup> list(std::int64_t left_out, bool grouping) = 0;
  // The same for the window menu of `target` (0: none): the target is
  // appended when the enumeration left it out.
  virtual std::vector<MenuWindowGroup> list_for_target(std::int64_t left_out, std::int64_t target,
                                                       bool grouping) = 0;
  virtual std::int64_t foreground() = 0;
  // The root window under the mouse cursor; none when unreadable.
  virtual std::optional<std::int64_t> under_cursor() = 0;
  // State tags and the display title; "【前台】", process name, display title.
  virtual std::string menu_title(const MenuWindowFacts& window) = 0;
  virtual std::string group_title(const MenuWindowFacts& window) = 0;
  virtual std::string display_title(const MenuWindowFacts& window) = 0;
  // The program's description from its version resource, else its name.
  virtual std::string app_name(const MenuWindowFacts& window) = 0;
  // The copy-all text of a window's information rows.
  virtual std::string info_text(const MenuWindowFacts& window) = 0;
};

struct MenuServices {
  std::shared_ptr<platform::FileSystem> fs;
  Clock* clock = nullptr;
  platform::Volumes* volumes = nullptr;
  bool headless = false;
  std::shared_ptr<MenuWindowCatalogue> windows;  // none: no windows at all
  // The drive roots in letter order; none: from the file system's drives.
  std::function<std::vector<std::string>()> drive_roots;
  // The recently used files, newest first; none: no recent files.
  std::function<std::vector<std::string>()> recent_files;
  // Presence of a path, and of a folder (a file counts as missing), each
  // bounded in time; none: bounded probes on `fs`.
  std::function<PathProbe(std::string_view)> probe_presence;
  std::function<PathProbe(std::string_view)> probe_folder;
  // An environment variable (APPDATA); none: unset.
  std::function<std::optional<std::string>(std::string_view)> environment;
  // A text action's title and description; none: its "Title" or "title".
  std::function<std::string(const json::Value&)> text_action_title;
  std::function<std::string(const json::Value&)> text_action_description;
  // Base address of the maker's remote icons and favicon service.
  std::string remote_icon_base = "https://icons.vantrell.invalid";
};

// The probes and lists above with their fall-backs applied.
PathProbe menu_probe_presence(const MenuServices& services, std::string_view path);
PathProbe menu_probe_folder(const MenuServices& services, std::string_view path);
std::vector<std::string> menu_drive_roots(const MenuServices& services);
std::optional<std::string> menu_environment(const MenuServices& services, std::string_view name);
std::string menu_text_action_title(const MenuServices& services, const json::Value& action);
std::string menu_text_action_description(const MenuServices& services, const json::Value& action);
std::string menu_remote_icon(const MenuServices& services, std::string_view name);

}  // namespace vantrell
