#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell_windows.h"

namespace vantrell::platform::sim {

class SimSession;

// The simulated File Explorer behind the Shell Windows collection. Each
// Explorer window is a top-level "CabinetWClass" window of the Explorer
// process with one "ShellTabWindowClass" child per tab; the shown tab's child
// comes first among its siblings. Other shell browsers (a web browser window)
// can join the collection. Tests open, close and navigate tabs and decide
// how the collection answers.
class SimShellWindows final : public ShellWindows {
 public:
  // How a tab answers Navigate.
  enum class Navigation { Accept, Refuse };

  // What one tab shows, as the collection reports it.
  struct Location {
    std::string url;                         // LocationURL
    std::string name;                        // LocationName
    std::optional<std::string> folder_path;  // Folder2.Self.Path; none: the call fails
  };

  // A folder path as Explorer shows it: a "file:" URL for a drive or UNC
  // path, the place's English name for the four shell places, a shell path
  // otherwise (no URL, the path as its folder object's path).
  static Location folder(std::string_view path);

  SimShellWindows(std::shared_ptr<SimSession> session, std::uint32_t explorer_pid);

  HResult co_initialize_sta() override;
  void co_uninitialize() override;
  std::expected<std::uint32_t, HResult> count() override;
  std::expected<ShellBrowserInfo, HResult> browser(std::uint32_t index) override;
  HResult navigate(std::uint32_t index, std::string_view path) override;

  // --- test hooks ---
  // A new Explorer window in front with one tab per location (the first
  // shown); returns the frame window.
  Hwnd open_window(const std::vector<Location>& tabs, std::string frame_class = "CabinetWClass");
  Hwnd open_folder(std::string_view path) { return open_window({folder(path)}); }
  // Adds a tab at the end of the window's collection entries (not shown);
  // returns its view window.
  Hwnd add_tab(Hwnd frame, const Location& location);
  // Shows the tab: its view window moves first among its siblings.
  void show_tab(Hwnd tab);
  void close_tab(Hwnd tab);
  void close_window(Hwnd frame);
  // The tab changes location (as a navigation by the user).
  void set_location(Hwnd tab, const Location& location);
  // A non-Explorer browser in the collection.
  void add_other_browser(std::string full_name, std::string url);
  // The view windows of the frame's tabs, in collection order.
  std::vector<Hwnd> tabs_of(Hwnd frame) const;
  std::optional<Location> location_of(Hwnd tab) const;

  void set_navigation(Navigation navigation);
  void fail_count(std::optional<HResult> failure);
  void fail_co_initialize(HResult result);
  // Every count() first sleeps this long on the session's clock.
  void set_query_delay(std::chrono::milliseconds delay);
  // Paths passed to navigate, in order.
  std::vector<std::string> navigations() const;
  std::uint32_t count_calls() const;

 private:
  struct Entry {
    std::string full_name;
    Hwnd frame = 0;
    Hwnd tab = 0;
    Location location;
  };

  std::shared_ptr<SimSession> session_;
  std::uint32_t explorer_pid_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Navigation navigation_ = Navigation::Accept;
  std::optional<HResult> count_failure_;
  HResult co_init_result_ = kSOk;
  std::chrono::milliseconds query_delay_{0};
  std::vector<std::string> navigations_;
  std::uint32_t count_calls_ = 0;
};

}  // namespace vantrell::platform::sim
