#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/menus/icon_cache.h"
#include "core/menus/icon_extract.h"

namespace vantrell::platform {
class Environment;
class FileSystem;
class Processes;
class ShellIcons;
}  // namespace vantrell::platform

// Icon requests to PNG bytes: a path, a process name or an icon spec is
// resolved to a file, rendered once per key at a time (threads asking for
// the same icon wait for the one extraction) and kept in the icon cache.
// Lock order: the cache lock and the in-flight map lock are never held
// together nor while waiting for a per-key lock; a per-key lock holder takes
// the cache lock only briefly.
namespace vantrell {

using IconResult = std::expected<PngBytes, std::string>;

struct IconServiceDeps {
  std::shared_ptr<platform::FileSystem> fs;
  std::shared_ptr<platform::ShellIcons> icons;
  std::shared_ptr<platform::Processes> processes;
  const platform::Environment* environment = nullptr;
  Clock* clock = nullptr;
};

class IconService {
 public:
  explicit IconService(IconServiceDeps deps);

  // The first present of `proc`, `spec`, `path` (blank texts count absent).
  IconResult resolve_icon_request(std::optional<std::string_view> path, std::optional<std::string_view> proc,
                                  std::optional<std::string_view> spec);
  // 32 by 32 pixels, or "no icon".
  IconResult get_file_icon_png(std::string_view path);
  // The size held to 16..256 pixels.
  IconResult get_file_icon_png_sized(std::string_view path, std::uint32_t size);
  // The running process's executable whose file name is the normalised name.
  std::optional<std::string> resolve_process_exe_path(std::string_view name);

  // The file path an "icon:" or bare path spec names (variables between
  // "%" expanded); none for icon-font, text, url and web texts.
  std::optional<std::string> parse_shell_icon_spec(std::string_view spec) const;

  std::size_t cached_entries();

 private:
  template <class Make>
  IconResult cached(const std::string& key, Make make);

  IconServiceDeps deps_;
  std::mutex cache_lock_;
  IconCache cache_;
  std::mutex inflight_lock_;
  std::map<std::string, std::weak_ptr<std::mutex>, std::less<>> inflight_;
};

}  // namespace vantrell
