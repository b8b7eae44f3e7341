#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_icons.h"

namespace vantrell::platform {
class FileSystem;
}

// The pixels of one icon as PNG: the shell's icon of a file, a folder or a
// file type, an icon resource inside a module or icon file, and a file's
// icon at a chosen size. Every failing system call ends that way of
// rendering and the next is tried; nothing here reports an error or caches.
namespace vantrell {

using PngBytes = std::vector<std::uint8_t>;

struct IconResourceRef {
  std::string file;
  std::int32_t index = 0;  // negative: a resource id

  friend bool operator==(const IconResourceRef&, const IconResourceRef&) = default;
};

struct IconExtractServices {
  platform::FileSystem& fs;
  platform::ShellIcons& icons;
};

// "file,index" where the index is a signed 32-bit decimal and the file
// exists as a regular file.
std::optional<IconResourceRef> parse_icon_resource_spec(platform::FileSystem& fs, std::string_view text);

// 32 by 32 pixels.
std::optional<PngBytes> extract_icon_png(const IconExtractServices& services, std::string_view path);
// The icon at `size` pixels (16..256, clamped by the caller), falling back
// to the 32-pixel rendering.
std::optional<PngBytes> extract_icon_png_sized(const IconExtractServices& services, std::string_view path,
                                               std::uint32_t size);
std::optional<PngBytes> shell_icon_png(const IconExtractServices& services, std::string_view path, bool directory,
                                       bool use_file_attributes);
// The caller keeps (and destroys) the icon.
std::optional<PngBytes> icon_to_png(platform::ShellIcons& icons, platform::IconHandle icon);
// Blue, green, red, alpha rows to an RGBA PNG; a short buffer gives nothing.
std::optional<PngBytes> encode_bgra_png(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                        std::uint32_t height);

}  // namespace vantrell
