#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"

// The requests that open a local path or a link with the shell, show a path
// in Explorer, tell whether a path exists, and open or reveal the file behind
// a history item: clip.shell.openPath, clip.shell.revealPath,
// clip.shell.openUri, clip.pathExistence.get, clip.items.reveal and
// clip.items.openPath.
namespace vantrell {

// What the requests take from the host helpers: reading paths and links the
// user gave, and showing a path in the window the user came from or in a new
// Explorer window. A missing member makes the requests that need it fail
// with a clear text.
struct ShellPathServices {
  // A path or "file:" URL as an absolute local path, or the refusal text.
  std::function<std::expected<std::string, std::string>(const Host&, std::string_view)> parse_local_path;
  // An http, https or mailto link as it is to be opened, or the refusal text.
  std::function<std::expected<std::string, std::string>(std::string_view)> validate_open_uri;
  // Shows the path in the file dialog or Explorer window the user came from;
  // whether one took it.
  std::function<std::expected<bool, std::string>(const Host&, std::string_view path)> locate_in_target_window;
  // Opens the file's folder in Explorer with the file selected.
  std::function<std::expected<void, std::string>(const Host&, std::string_view path)> select_in_explorer;
};

// The path to reveal for an item: its first file or its image; with
// `target` "directory" or "folder" that path's parent folder.
std::expected<std::string, std::string> item_reveal_path(const Host& host, const ShellPathServices& services,
                                                         const json::Value& params);
// Shows a path: in the window the user came from when it takes it, else a
// folder opened in Explorer, a file selected in its folder. {"ok": true}.
std::expected<json::Value, std::string> reveal_external_path(const Host& host, const ShellPathServices& services,
                                                             std::string_view path);
// The trimmed path when it is one of the file item's paths (ASCII case
// ignored) and exists.
std::expected<std::string, std::string> ensure_path_in_item(platform::FileSystem& fs, const ClipRecord& record,
                                                            std::string_view path);

void register_shell_path_requests(HostRegistrations& registrations, std::shared_ptr<const ShellPathServices> services);

}  // namespace vantrell
