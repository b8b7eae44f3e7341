#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fs.h"
#include "platform/volumes.h"

// Whether a file item's file is really gone. A removable or network drive
// that is away, a cloud-synchronised folder of placeholders or a link can
// make a file look absent; the probe says missing only for a path on a fixed
// local drive whose folder chain exists up to the first absent part. It reads
// metadata only and follows no link.
namespace vantrell {

enum class FilePresence : std::uint8_t { Present = 0, Missing = 1, Undetermined = 2 };

FilePresence probe_local_file_presence(platform::FileSystem& fs, platform::Volumes& volumes, std::string_view path);

}  // namespace vantrell
