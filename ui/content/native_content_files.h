#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/clip_list_item.h"
#include "platform/fs.h"
#include "ui/content/native_content_model.h"

// File items and path texts as rows show them: up to 8 file entries with
// names and image flags, the recognition of a text that is one local path,
// size and pixel-size texts, and the probe of a path on disk.
namespace vantrell::ui {

inline constexpr std::size_t kMaxFileEntries = 8;

struct FileEntry {
  std::string path;
  std::string name;
  std::uint64_t index = 0;  // in the item's path list, skipped empty paths counted
  bool is_image = false;
};

struct FileListContent {
  std::vector<FileEntry> entries;
  ContentText fallback;
  std::uint64_t total = 0;
  bool caption = false;
};

struct PathTextContent {
  std::string path;
  ContentText fallback;
  bool is_image = false;
};

struct FileProbe {
  enum class Exists : std::uint8_t { Yes, No, Unknown };
  Exists exists = Exists::Unknown;
  std::optional<std::uint64_t> size;  // regular files only
  std::optional<std::string> resolved;
  bool missing() const { return exists == Exists::No; }
};

FileListContent build_file_list_content(const std::vector<std::string>& paths, bool caption,
                                        const ClipboardItemDto& item);
std::optional<PathTextContent> detect_path_text(const ClipboardItemDto& item, const ContentText& fallback);
bool is_image_path(std::string_view text);

// "512B", "1.5KB", "1MB", "1.18MB".
std::string format_file_size(std::uint64_t bytes);
// "1920×1080 · 2.3MB", "1920×1080", "2.3MB" or nothing.
std::optional<std::string> format_file_meta(std::optional<double> width, std::optional<double> height,
                                            std::optional<std::uint64_t> bytes);

// An absolute local path for a path text or "file:" URL; nothing for empty,
// relative, NUL-holding and device paths.
std::optional<std::string> local_path_of(std::string_view text);
FileProbe probe_file(platform::FileSystem& fs, std::string_view path);

// The tooltip of the overflow chip: "3 more files" / "3 个文件未显示".
std::string file_overflow_tooltip(std::uint64_t hidden);

}  // namespace vantrell::ui
