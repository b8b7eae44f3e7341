#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/reopen/host/file_presence.h"
#include "core/store/file_history_maintenance.h"
#include "core/store/shared_history_store.h"

// The watch over the file and image items the user sees: when every file of
// such an item has been confirmed missing for a full day, the item goes;
// as soon as a file is back or cannot be judged, the day starts again. A
// visible file item whose single file is an image in the temporary folder is
// turned into an image item with its own copy while the file still exists.
// Only visible items are ever checked, and only fixed local drives can make
// a file count as missing.
namespace vantrell {

// The check queue and what the history view last reported on screen; behind
// a lock of its own, never the host lock.
struct FileHistoryState {
  std::mutex mutex;
  std::vector<std::string> queue;               // oldest first, no repeats
  std::set<std::string, std::less<>> visible;  // at most 32
  std::map<std::string, SteadyTime, std::less<>> last_checked;
  std::optional<SteadyTime> last_pass;
};

// The first missing sighting of an item's files, kept in kv under
// "file-history-missing-v1:" + id.
struct MissingObservation {
  std::string fingerprint;
  std::int64_t first_missing_ms = 0;
  friend bool operator==(const MissingObservation&, const MissingObservation&) = default;
};
std::string write_missing_observation(const MissingObservation& observation);
// Nothing for a text that does not hold both fields exactly once.
std::optional<MissingObservation> read_missing_observation(std::string_view text);

// SHA-256 (lower-case hex) of the compact JSON [kind name, file paths, image
// path]: a changed path list restarts the one-day clock.
std::string file_item_fingerprint(const ClipRecord& record);

// The ids on screen, in display order (the first 32 count). Returns whether
// the queue went from empty to non-empty or back (the maintenance worker is
// then woken).
bool note_visible_file_items(FileHistoryState& state, const std::vector<std::string>& ids, SteadyTime now);
void requeue_file_item(FileHistoryState& state, std::string_view id);

// One check of a few queued items.
struct FileHistoryBatch {
  SharedHistoryStore store;
  std::vector<std::string> ids;
  std::shared_ptr<FileHistoryState> state;
  std::int64_t now_ms = 0;
  // Paths of new image copies; what nobody uses is deleted by the caller.
  std::vector<std::string>* image_copies = nullptr;
  std::function<FilePresence(std::string_view path)> probe;
  // Whether the path lies inside the system's temporary folder.
  std::function<bool(std::string_view path)> in_temporary_folder;
  // Keeps a temporary image in the data root: nothing when there is nothing
  // to keep, else the replacement or the reason it failed.
  std::function<std::optional<Result<FileHistoryReplacement>>(const ClipRecord& record)> preserve_temporary_image;
  // Whether history maintenance is allowed right now.
  std::function<bool()> maintenance_allowed;
};
Result<FileHistoryMaintenanceResult> check_missing_file_items(FileHistoryBatch& batch);

// Deletes each file, ignoring every failure.
void remove_files_quietly(platform::FileSystem& fs, const std::vector<std::string>& paths);

}  // namespace vantrell
