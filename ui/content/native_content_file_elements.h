#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/content/content_element.h"
#include "ui/content/native_content_files.h"
#include "ui/framework/elements.h"
#include "ui/toolkit/design_tokens.h"

// The elements of file items and path texts: one chip per file (icon or
// thumbnail, name, size pill, "Open" button), an overflow chip, the meta
// pill and label, and the "Missing" badge of a path text.
namespace vantrell::ui {

// What warming found for each entry's path (the element's file caches).
struct FileResourceMaps {
  std::map<std::string, FileProbe> probes;
  std::map<std::string, SharedImage> icons;   // a 16 px shell icon, or null when there is none
  std::map<std::string, SharedImage> images;  // the preview of an image file
};

using FileOpenCallback = std::function<void(const std::string& path, const std::string& row_key)>;

struct FileChipOptions {
  std::string row_key;
  float width = 0;
  bool show_sizes = false;
  ThemeTokens theme;
  std::string file_icon_asset;  // the design tokens' icon for "file"
  std::shared_ptr<FileOpenCallback> on_open;
};

AnyElement render_file_chips(const FileListContent& content, const FileResourceMaps& maps,
                             const FileChipOptions& options);
AnyElement file_open_button(const FileEntry& entry, bool missing, bool caption, const FileChipOptions& options);
AnyElement file_meta_pill(const std::string& text, const ThemeTokens& theme);
AnyElement image_meta_label(const std::string& text, const ThemeTokens& theme);
AnyElement path_missing_badge(const ThemeTokens& theme);

// A theme colour at N % of its alpha, and per-channel mixes.
Hsla theme_color(const std::string& token, float alpha_factor = 1.0f);
Hsla mix_colors(Hsla a, float a_share, Hsla b);

}  // namespace vantrell::ui
