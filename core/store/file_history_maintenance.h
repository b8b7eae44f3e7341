#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"

// The store's side of file-history maintenance: image and single-file items
// whose files disappear are turned into image items of a preserved copy, or
// removed. Nothing is applied to an item that changed after the maintenance
// looked at it.
namespace vantrell {

// One prepared replacement: the record as it was when prepared, and the
// image that replaces its content.
struct FileHistoryReplacement {
  ClipRecord record;
  std::string image_path;
  std::string content_hash;
  std::string perceptual_hash;
};

struct FileHistoryMaintenanceResult {
  std::vector<ClipRecord> updated;  // as stored after replacement
  std::vector<std::string> removed_ids;
};

// The image and file records among the first 32 ids, in the order of the
// ids (an id given twice gives its record twice); other ids are left out.
Result<std::vector<ClipRecord>> image_file_records_by_ids(HistoryStore& store, std::span<const std::string> ids);

// Applies every replacement and removes every vanished item in one checked
// transaction; items gone or changed since they were prepared are skipped,
// pinned items are never removed, and an item met twice is handled once. A
// replacement that is not usable fails the whole call before anything is
// written ("Invalid prepared file history image replacement.").
Result<FileHistoryMaintenanceResult> apply_file_history_maintenance(
    HistoryStore& store, std::span<const FileHistoryReplacement> replacements, std::span<const ClipRecord> vanished);

inline constexpr std::size_t kFileHistoryIdsConsidered = 32;

}  // namespace vantrell
