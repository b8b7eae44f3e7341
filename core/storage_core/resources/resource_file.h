#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/fs.h"

// Reading resource files so that what is read is provably the file that was
// named: the path is walked entry by entry without following links, the file
// is opened without following a reparse point and without letting others
// write, rename or delete it, and the open handle's final path must be the
// path that was asked for. Links (host symlinks, junctions) and placeholders
// (offline or cloud stubs) are refused on the whole path.
namespace vantrell {

// What inspecting yields for the last component, links not followed:
// attributes, reparse tag, size.
using ResourceMetadata = platform::FileInfo;
using ResourceFile = std::unique_ptr<platform::File>;

// Walks a normalised absolute path from its drive root. Nothing (no value)
// when an entry on the way does not exist; otherwise the last component's
// metadata. Codes: "cloud_resource_refused", "resource_link_refused",
// "resource_link_or_placeholder_refused", "resource_ancestor_not_directory",
// "resource_io_<kind>".
Result<std::optional<ResourceMetadata>> inspect_resource_path(platform::FileSystem& fs, std::string_view path);

// Opens a regular file for reading (shared for reading only). With a root,
// the path must lie inside it ("resource_outside_selected_root"). Further
// codes: those of the inspection, "resource_missing",
// "resource_not_regular_file", "resource_opened_path_changed",
// "resource_path_encoding", "resource_io_<kind>". The caller owns the handle.
Result<ResourceFile> open_resource_file(platform::FileSystem& fs, std::string_view path,
                                        std::optional<std::string_view> selected_root = std::nullopt);

// The handle's final path must be the same place as `expected_path`; both
// are normalised first.
Status check_opened_resource_path(platform::File& file, std::string_view expected_path);

// Reads an open file from its position to the end, but never more than
// `limit` + 1 bytes: `over_limit_code` when more than `limit` came (the file
// grew after its size was checked), "resource_io_<kind>" on a read failure.
Result<std::vector<std::uint8_t>> read_resource_file_limited(platform::File& file, std::uint64_t limit,
                                                             std::string_view over_limit_code);

// Normalises a path and proves it opens as a regular file (the handle is
// closed again).
Status check_resource_file(platform::FileSystem& fs, std::string_view path);

}  // namespace vantrell
