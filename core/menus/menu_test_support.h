#pragma once

// Shared fixtures of the menu model tests: a simulated machine with two
// drives, and a window catalogue whose answers and timing a test controls.

#include <algorithm>
#include <atomic>
#include <optional>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/json/json_writer.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "platform/fs.h"
#include "platform/sim/temp_folder.h"
#include "platform/volumes.h"

namespace vantrell::menu_test {

class FakeWindows final : public MenuWindowCatalogue {
 public:
  std::vector<MenuWindowFacts> windows;
  std::int64_t foreground_handle = 0;
  std::optional<std::int64_t> cursor_window;
  // Called with the call number before `list` and `describe` answer.
  std::function<void(int)> on_list;
  std::function<void(int)> on_describe;
  std::atomic<int> list_calls{0};
  std::atomic<int> describe_calls{0};

  std::optional<MenuWindowFacts> describe(std::int64_t handle) override {
    const int call = describe_calls++;
    if (on_describe) on_describe(call);
    for (const auto& window : windows) {
      if (window.window_handle == handle) return window;
    }
    return std::nullopt;
  }
  std::vector<MenuWindowGroup> list(std::int64_t left_out, bool grouping) override {
    const int call = list_calls++;
    if (on_list) on_list(call);
    return grouped(left_out, grouping);
  }
  std::vector<MenuWindowGroup> list_for_target(std::int64_t left_out, std::int64_t target, bool grouping) override {
    last_target = target;
    return grouped(left_out, grouping);
  }
  std::int64_t foreground() override { return foreground_handle; }
  std::optional<std::int64_t> under_cursor() override { return cursor_window; }
  std::string menu_title(const MenuWindowFacts& w) override {
    std::string tags;
    if (w.foreground) tags += "【前台】";
    if (w.topmost) tags += "【置顶】";
    if (w.minimized) tags += "【最小化】";
    if (w.maximized) tags += "【最大化】";
    return tags + w.title;
  }
  std::string group_title(const MenuWindowFacts& w) override {
    return std::string(w.foreground ? "【前台】" : "") + w.process_name + " " + w.title;
  }
  std::string display_title(const MenuWindowFacts& w) override { return w.title; }
  std::string app_name(const MenuWindowFacts& w) override { return w.process_name + " app"; }
  std::string info_text(const MenuWindowFacts& w) override { return "标题:  " + w.title; }

  std::int64_t last_target = -1;

 private:
  std::vector<MenuWindowGroup> grouped(std::int64_t left_out, bool grouping) const {
    std::vector<MenuWindowGroup> out;
    for (const auto& window : windows) {
      if (window.window_handle == left_out) continue;
      if (grouping) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const MenuWindowGroup& g) { return g.front().process_name == window.process_name; });
        if (it != out.end()) {
          it->push_back(window);
          continue;
        }
      }
      out.push_back({window});
    }
    return out;
  }
};

inline MenuWindowFacts window(std::int64_t handle, std::string title, std::string process = "notepad") {
  MenuWindowFacts facts;
  facts.window_handle = handle;
  facts.title = std::move(title);
  facts.process_name = std::move(process);
  facts.class_name = "Notepad";
  facts.pid = 100;
  return facts;
}

// C: and D: on temporary folders, the file system and volumes over them.
class MenuDesk {
 public:
  MenuDesk() {
    platform::DriveMap drives;
    drives.map_drive('C', c_.path());
    drives.map_drive('D', d_.path());
    drives.canonicalize();
    fs = std::make_shared<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
    volumes = std::make_unique<platform::Volumes>(fs);
    windows = std::make_shared<FakeWindows>();
  }
  MenuServices services() const {
    MenuServices s;
    s.fs = fs;
    s.clock = &system_clock();
    s.volumes = volumes.get();
    s.windows = windows;
    return s;
  }
  std::string host(std::string_view windows_path) const { return *fs->host_path(windows_path); }

  platform::sim::TempFolder c_;
  platform::sim::TempFolder d_;
  std::shared_ptr<platform::FileSystem> fs;
  std::unique_ptr<platform::Volumes> volumes;
  std::shared_ptr<FakeWindows> windows;
};

inline std::vector<std::string> titles(const std::vector<MenuNode>& nodes) {
  std::vector<std::string> out;
  for (const auto& node : nodes) out.push_back(node.kind == "Separator" ? "-" : node.title);
  return out;
}

inline std::vector<std::string> roles(const std::vector<MenuNode>& nodes) {
  std::vector<std::string> out;
  for (const auto& node : nodes) out.push_back(node.role.value_or(""));
  return out;
}

inline std::string compact(const json::Value& value) { return json::json_to_vec(value); }

}  // namespace vantrell::menu_test
