#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "platform/fs.h"

// Moving items between the history and the favourites: a favourite made
// from a path, a history record's pictures made to live in the favourites'
// image library before it is saved, and the history form of a favourite
// that paste and copy work on.
namespace vantrell {

// A file favourite when the path can be reached (file or folder), else a
// text favourite holding the path. Fresh id, `parent_id` kept.
FavorRecord new_favorite_from_path(platform::FileSystem& fs, const Clock& clock, std::string_view path,
                                   std::optional<std::string> parent_id);

// Copies the record's picture, or the pictures its rich text refers to, into
// `image_library` (a folder of the data root) and points the record at the
// copies. Older records never fail; records of the newer item layout fail
// with "图片库缺少数据根。", "收藏图片缺少定位。" or the resource code.
Status prepare_favorite_resources(platform::FileSystem& fs, ClipRecord& record, std::string_view image_library);

// The history form of a favourite; "Favorite not found." for a folder.
Result<ClipRecord> favorite_to_clip_record(const FavorRecord& favorite);

}  // namespace vantrell
