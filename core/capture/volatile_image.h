#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "platform/environment.h"
#include "platform/fs.h"

// Screenshot tools and messaging programs may put on the clipboard a file
// list naming one picture in a temporary folder, where it does not last.
// Such a picture is copied into the data root and the item becomes a
// picture item.
namespace vantrell {

// The system's temporary folder: TMP, else TEMP, else USERPROFILE, else the
// Windows folder.
std::string system_temp_folder(const platform::Environment& environment);

// Whether the path names a picture in a folder that does not keep it: the
// known temporary folders of screenshot and messaging programs, or under
// the system's temporary folder.
bool is_volatile_image_path(std::string_view path, std::string_view temp_folder);

// Nothing when the record is not one volatile picture; otherwise the picture
// record, or a code: "volatile_image_source_unavailable",
// "volatile_image_invalid", "volatile_image_unsupported",
// "volatile_image_pixel_limit", "volatile_image_decode_failed",
// "volatile_image_publish_failed".
Result<std::optional<ClipRecord>> publish_volatile_image(platform::FileSystem& fs, const ClipRecord& record,
                                                         std::string_view capture_folder,
                                                         std::string_view temp_folder);

}  // namespace vantrell
