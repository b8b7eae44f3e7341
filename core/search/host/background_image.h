#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/fs.h"
#include "core/search/host/picker_session.h"

// Window background images are never used from where they were picked: the
// picked file is copied into the data root's "WindowBackground" folder under
// the lower-case SHA-256 digest of its bytes and its lower-case extension,
// so identical images share one file. The copy is read and hashed in chunks
// into a temporary file of that folder and then moved under its digest name
// without replacing: a file under a digest name only ever appears whole, and
// no image size is held in memory.
namespace vantrell::search {

inline constexpr std::string_view kBackgroundFolderName = "WindowBackground";

// ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp" (ASCII case ignored, the
// leading "." optional).
bool is_supported_image_extension(std::string_view extension);
// Every "/" turned into "\", trailing "\" removed, ASCII letters lower-cased.
std::string normalize_path_for_compare(std::string_view path);
// Whether the path (resolved through the file system when it can be) lies
// inside the data root's background folder.
bool window_background_target(platform::FileSystem& fs, std::string_view data_root, std::string_view path);

// The staged path, or a message.
std::expected<std::string, std::string> import_background_image(platform::FileSystem& fs, std::string_view data_root,
                                                                std::string_view source, const PickerSession& session);
std::expected<std::string, std::string> stage_background_image(platform::FileSystem& fs, std::string_view data_root,
                                                               std::string_view bytes, std::string_view extension,
                                                               const PickerSession& session);

}  // namespace vantrell::search
