#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs.h"

// The window background picture as the UI reads it: the MIME type of a file
// by its extension and a read of the configured picture bounded by a byte
// limit (the UI passes 50 MiB).
namespace vantrell {

inline constexpr std::uint64_t kWindowBackgroundMaxBytes = 52'428'800;

struct WindowBackgroundImage {
  std::vector<std::uint8_t> bytes;
  std::string mime_type;
  friend bool operator==(const WindowBackgroundImage&, const WindowBackgroundImage&) = default;
};

struct WindowBackgroundSnapshot {
  std::string data_root;
  std::optional<std::string> image_path;
  std::optional<WindowBackgroundImage> image;
  bool too_large = false;
};

// The text after the last "." of the last path component, unless that "."
// starts the component; none when empty or not valid UTF-8.
std::optional<std::string> path_extension(std::string_view path);
// "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp", else
// "application/octet-stream".
std::string mime_type_for_path(std::string_view path);
// The picture path in force: the clip setting when present (even empty),
// else the global setting when not empty.
std::optional<std::string> effective_background_path(const std::optional<std::string>& clip_setting,
                                                     std::string_view global_setting);
// Reads the picture: no image when the path is none, the file cannot be
// opened or read, or it is larger than `max_bytes` (then `too_large`); never
// more than `max_bytes` bytes are held, and a file that grows past the limit
// while it is read counts as too large.
WindowBackgroundSnapshot read_window_background(platform::FileSystem& fs, std::string data_root,
                                                std::optional<std::string> image_path, std::uint64_t max_bytes);

}  // namespace vantrell
