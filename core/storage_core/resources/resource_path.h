#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

// Paths inside the resource layer, without touching the file system.
//
// A normalised absolute path is an upper-case drive letter, ":\" and the
// segments joined by "\" (C:\Root\Image\a.png): no "." or "..", no empty
// segment, no trailing separator; a drive root is "C:\". A normalised
// relative path is one or more checked segments joined by "\". Two paths
// name the same place when their components match after folding A-Z to
// lower case (other letters compare exactly).
//
// Refusals are resource code words (resource_error.h).
namespace vantrell {

// Absolute by Windows rules, on a drive (C:\x or \\?\C:\x); shares, device
// and volume paths are refused, and so are "." and ".." segments.
Result<std::string> normalize_absolute_resource_path(std::string_view path);

// One or more segments below some folder: no drive, no root, no "..", no
// leading ".".
Result<std::string> normalize_relative_resource_path(std::string_view path);

// One segment a file or folder name may be: valid text, no control
// characters or <>:"|?*, no trailing space or full stop, no device name
// (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and COM or LPT with
// a superscript 1-3, before the first full stop).
Status check_resource_path_component(std::string_view segment);

// A file name of exactly one checked segment.
Result<std::string> check_resource_file_name(std::string_view name);

// The remainder of `path` below `base` (both normalised), joined by "\";
// empty when they are the same place; nothing when `base` does not contain
// `path`.
std::optional<std::string> strip_resource_prefix(std::string_view path, std::string_view base);
bool resource_path_contains(std::string_view base, std::string_view path);
bool same_resource_place(std::string_view a, std::string_view b);

// Refuses a path with a segment of a cloud-synchronised folder: one that
// begins with "onedrive" or "icloud", or is "dropbox", in any ASCII case.
Status check_cloud_resource_path(std::string_view path);

// A normalised absolute path joined with a normalised relative one (which
// may be empty).
std::string join_resource_path(std::string_view base, std::string_view relative);

// The segments of a normalised path below its drive root ("C:\a\b" gives a,
// b; a relative path gives all of its segments).
std::vector<std::string_view> resource_path_segments(std::string_view path);

// The folder that holds a normalised absolute path, or nothing for a drive
// root.
std::optional<std::string> resource_parent_path(std::string_view path);

}  // namespace vantrell
