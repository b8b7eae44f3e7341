#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/fs.h"

// A GIF copy of a picture, for pasting into programs that take animations
// or GIF only. The file is named after its content, so exporting the same
// picture twice gives one file.
namespace vantrell {

// The path of "copy-<BLAKE3 hex>.gif" in `folder` (created when missing). A
// GIF picture is kept byte for byte; any other is encoded. A file of that
// name with other bytes is never overwritten.
Result<std::string> export_image_as_gif(platform::FileSystem& fs, std::span<const std::uint8_t> image_bytes,
                                        std::string_view folder);

}  // namespace vantrell
