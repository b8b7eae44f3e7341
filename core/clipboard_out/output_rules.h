#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace vantrell::platform {
class FileSystem;
}

// The small rules behind putting history items back on the clipboard: how a
// program is recognised from its process image, which files still exist,
// which names are images, how an image file is offered to a program, and the
// conversion of an image into a device-independent bitmap.
namespace vantrell {

// How an image file is offered to a paste target.
enum class ImagePasteMode : std::uint8_t {
  FileOnly = 0,           // the file alone, as a file list
  RichEditReference = 1,  // a messaging program's rich-edit reference to the file
  BitmapAndFile = 2,      // the picture as a bitmap (and PNG), then the file
};

// Files below this size are also offered as a bitmap to ordinary programs.
inline constexpr std::uint64_t kBitmapPasteSizeLimit = 2'097'152;

// The file name of a process image without its last extension, trimmed and
// ASCII-lower-cased ("C:\x\WeChat.exe" gives "wechat"). A path without a
// final component gives the whole input, trimmed and lower-cased.
std::string process_name_stem(std::string_view name);

// The stem is "wechat", "weixin" or "wxwork".
bool is_wechat_family_target(std::string_view name);

// The final component has an extension png, jpg, jpeg, bmp, gif or webp (any
// letter case); a name that starts with its only dot has none.
bool is_image_file_name(std::string_view path);

// The paths that exist (files and folders), in order.
std::vector<std::string> existing_file_paths(platform::FileSystem& fs, const std::vector<std::string>& paths);

// By the target's stem: messaging programs get the rich-edit reference; Word,
// Explorer and PowerPoint the file; any other program the bitmap and the file
// for files below 2 MiB, else the file.
ImagePasteMode image_paste_mode(std::string_view target, std::uint64_t file_size);

// A 40-byte bitmap header (width, positive height, 1 plane, 32 bits,
// uncompressed) followed by the rows bottom-up as blue, green, red, alpha.
// Errors: the decoder's text, "image is too wide", "image is too high",
// "empty image".
Result<std::vector<std::byte>> image_bytes_to_dib(std::span<const std::byte> bytes);

// The bitmap of an image file; a read failure gives the system's text.
Result<std::vector<std::byte>> image_file_to_dib(platform::FileSystem& fs, std::string_view path);

}  // namespace vantrell
