#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/base/sha256.h"
#include "platform/fs.h"

// Image files enter the data root only through staging: the content goes to
// a fresh ".clip-image-XXXXXX.stage" file created exclusively in the
// destination folder, is verified by SHA-256 and flushed, and only then is
// moved to its final name, never replacing an existing file (a taken name
// gets "<stem>_<32 hex digits><.ext>" instead, up to 32 names). A reader sees
// no file or a complete one; a failure before the move leaves nothing behind.
//
// Strict use works on normalised paths, refuses links and placeholders on
// the destination path, limits sizes to 512 MiB and checks after each step
// that the handles are where they should be. Lenient use takes the folder as
// given, creates missing folders without checks and has no size limit.
// Errors are resource code words (resource_error.h).
namespace vantrell {

inline constexpr std::uint64_t kResourceSizeLimit = 536'870'912;  // 512 MiB
inline constexpr std::string_view kStagingFilePrefix = ".clip-image-";
inline constexpr std::string_view kStagingFileSuffix = ".stage";

// Stores `bytes` as `file_name` in `folder`; the path of the stored file (the
// requested folder joined with the final name).
Result<std::string> stage_image_file(platform::FileSystem& fs, std::string_view folder, std::string_view file_name,
                                     std::span<const std::uint8_t> bytes, bool lenient);

// Copies the file at `source` into `folder` as `file_name`. Strict use opens
// the source as a resource file (no links or placeholders, read sharing
// only); lenient use follows links and shares the source fully. A source
// that changes while it is copied gives "resource_source_changed".
Result<std::string> stage_image_copy(platform::FileSystem& fs, std::string_view source, std::string_view folder,
                                     std::string_view file_name, bool lenient);

// Makes sure the folder exists. Lenient: created with every missing
// ancestor. Strict: walked from the drive root without following links,
// missing entries created one by one; links, placeholders and entries that
// are not folders are refused.
Status prepare_resource_directory(platform::FileSystem& fs, std::string_view folder, bool lenient);

// SHA-256 of the rest of an open file, read in pieces of 64 KiB. Strict use
// refuses more than 512 MiB.
Result<Sha256Digest> hash_resource_file(platform::File& file, bool lenient);

// The name tried after `file_name` was taken: its stem, "_", a new random
// UUID as 32 hexadecimal digits, and its last extension
// (archive.tar.gz gives archive.tar_<hex>.gz; .png is all stem).
std::string staging_retry_name(std::string_view file_name);

}  // namespace vantrell
