#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "platform/fs.h"
#include "platform/shell_links.h"

// The files the user opened recently, from the shortcuts in the Windows
// Recent folder: a cached list refreshed in the background (at once at
// start, when older than 180 s, and 800 ms after a change), which menus read
// without ever listing the folder themselves.
namespace vantrell {

// The Recent folder: APPDATA joined with "Microsoft/Windows/Recent" (the
// relative path alone when APPDATA is unset or not valid text).
std::string recent_folder_path(const std::optional<std::string>& appdata);

// A shortcut's target: only for a ".lnk" name (any letter case).
std::optional<std::string> resolve_shortcut_target(platform::ShellLinks& links, std::string_view path);

// The distinct existing targets of the newest shortcuts: at most `limit`
// paths from at most `budget` files of the folder, newest first.
std::vector<std::string> list_recent_files(platform::FileSystem& fs, platform::ShellLinks& links,
                                           std::string_view folder, std::size_t limit, std::size_t budget);

class RecentFilesSource {
 public:
  // `clock` must outlive every refresh the source starts.
  RecentFilesSource(std::shared_ptr<platform::FileSystem> fs, std::shared_ptr<platform::ShellLinks> links,
                    Clock& clock, std::string folder);

  // Builds the first list at once.
  void start();
  // Returns at once when a list is cached; otherwise waits once for a
  // refresh to store one, at most `timeout`.
  void wait_for_recent_files(Nanos timeout);
  // The cached list (empty before the first); starts a refresh when none is
  // cached or it is older than 180 s (the old list is still answered).
  std::vector<std::string> recent_files_snapshot();
  // A background refresh unless one runs.
  void refresh_recent_files();
  // A refresh 800 ms from now unless one is scheduled: a burst of changes
  // costs one refresh.
  void schedule_recent_files_refresh();

 private:
  // Shared with the refresh and debounce threads, which run detached.
  struct Shared {
    std::shared_ptr<platform::FileSystem> fs;
    std::shared_ptr<platform::ShellLinks> links;
    Clock* clock = nullptr;
    std::string folder;
    std::mutex mutex;
    std::condition_variable_any stored;
    std::optional<std::vector<std::string>> cached;
    SteadyTime refreshed_at{};
    bool refreshing = false;
    bool refresh_pending = false;
  };
  static void refresh(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace vantrell
