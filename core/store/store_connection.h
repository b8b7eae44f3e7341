#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/store/history_store.h"

namespace vantrell::platform {
class FileSystem;
}

// Opening `userdata.db` and laying down its schema.
namespace vantrell {

// The SQLITE_OPEN_* flags of the store's connection: read-write, create, URI
// file names, no per-connection mutex (the store lock serialises all use).
inline constexpr int kStoreOpenFlags = 0x8046;
inline constexpr int kStoreBusyTimeoutMs = 2000;
inline constexpr std::string_view kStoreMemoryMapPragma = "PRAGMA mmap_size=268435456";

// Opens (creating when missing, together with its folder) the database at the
// Windows path `database_path`, refuses a file of the newer storage layout or
// of an unknown shape, and applies the schema and its upgrades. Opening an
// existing file again changes nothing in it. `fs` and `clock` must outlive
// the store.
Result<HistoryStore> open_history_store(platform::FileSystem& fs, Clock& clock, std::string_view database_path);

// Document mode: every read and write fails with the first text until the
// projection is built, and with the second followed by the error after a
// failed build.
inline constexpr std::string_view kProjectionNotLoadedMessage = "剪贴板历史尚未加载完成。";
inline constexpr std::string_view kProjectionLoadFailedPrefix = "剪贴板历史加载失败：";

// The second step of start-up, with the store lock held for the whole call.
Status build_history_projection(HistoryStore& store);

// The rows of the file's own history table ("main"."clip_item"), without the
// read check.
Result<std::int64_t> count_stored_history_rows(HistoryStore& store);

// (rows changed through this connection since it was opened, the file's data
// version): the pair changes whenever this connection or another process
// changes the file.
Result<std::pair<std::int64_t, std::int64_t>> read_store_data_version(HistoryStore& store);

// Adds a column to favor_item when it is missing. Column and type are the
// program's own texts, never outside input.
Status ensure_favor_column(HistoryStore& store, std::string_view column, std::string_view type);

}  // namespace vantrell
