#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/fs.h"
#include "ui/content/native_content_file_elements.h"

// Previews of image files (one image file item, a path text naming an
// image) and the warming of the file caches they read.
namespace vantrell::ui {

inline constexpr std::uint64_t kFileResourceBudget = 33'554'432;

// The icon of a resolved path (the host's shell icon), if any.
using FileIconLoader = std::function<SharedImage(const std::string& resolved)>;

// Probes up to 8 entries and loads their icons and image previews (at most
// 1,024 x 640), keeping the maps within 32 MiB.
void warm_file_resources(platform::FileSystem& fs, const std::vector<FileEntry>& entries, FileResourceMaps& maps,
                         const FileIconLoader& icon_loader = {});

// The preview size of an image within the maxima at a display scale.
Size image_preview_size(std::uint32_t width, std::uint32_t height, float max_width, float max_height, float scale);

// An image preview over a checkerboard, with a device-pixel border.
AnyElement image_file_preview(const SharedImage& image, float max_width, float max_height, float scale,
                              const ThemeTokens& theme);

// One image file: its preview and footer (or caption), and its meta label;
// a chip list when the file is missing.
AnyElement render_single_image_file(const FileListContent& content, const FileResourceMaps& maps,
                                    const FileChipOptions& options, float max_height, float scale);

// A path text: its preview and size when it is an image, the "Missing"
// badge beside the text when it does not exist.
AnyElement render_path_text(const PathTextContent& content, const FileResourceMaps& maps, AnyElement text_element,
                            const ThemeTokens& theme, float width, float max_height, float scale);

}  // namespace vantrell::ui
