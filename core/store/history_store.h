#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/base/clock.h"
#include "core/store/history_write_journal.h"
#include "core/store/projection_fingerprints.h"
#include "core/sqlite/sqlite_connection.h"

namespace vantrell::platform {
class FileSystem;
}

namespace vantrell {

struct NewerLayoutHandle;    // core/storage_core/items/newer_layout_handle.h
struct HistoryIndexColumns;  // history_index_columns.h

// The history store: one SQLite connection to `userdata.db` and the state
// kept beside it. It is used by one thread at a time, under its own lock
// (SharedHistoryStore), never while the host lock is held.
struct HistoryStore {
  // Present exactly in document mode (the earlier edition's document tables
  // used in place): the folder "Image" beside the database file. Absent in
  // relational mode, where the statements run as written.
  std::optional<std::string> image_folder;
  // Document mode: raised while the projection is (re)built; shared with the
  // SQL function that the write-back triggers consult.
  std::shared_ptr<std::atomic<bool>> loading;
  bool loaded = false;
  // Document mode: while set, every read and write fails with this text.
  std::optional<std::string> load_message;
  // The data version at which the projection was last loaded.
  std::int64_t last_data_version = -1;
  // Document mode: what the projection last saw of each document row.
  ProjectionFingerprints fingerprints;
  // Empty in every ordinary opening; only an isolated opening of the newer
  // layout fills it (newer_layout.h).
  std::shared_ptr<NewerLayoutHandle> newer_layout;
  // Who holds the core writer scope: 0 free, 1 history, 2 favourites, 4 a
  // single statement. Shared with every clone of the newer-layout handle.
  std::shared_ptr<std::atomic<std::uint8_t>> writer_scope = std::make_shared<std::atomic<std::uint8_t>>(0);

  // The history rows written through this connection (history_write_journal.h).
  std::shared_ptr<HistoryWriteJournal> write_journal = std::make_shared<HistoryWriteJournal>();
  // The unfiltered history index in memory, made at its first use.
  std::shared_ptr<HistoryIndexColumns> index_columns;

  SqlConnection connection;
  // The database file's Windows path, for messages.
  std::string database_path;
  platform::FileSystem* fs = nullptr;
  Clock* clock = nullptr;

  // Ids of history rows whose stored document could not be read and that
  // were already logged, so that a bad row is reported once, not per page.
  std::unordered_set<std::string> unreadable_rows_logged;
};

inline bool is_document_mode(const HistoryStore& store) { return store.image_folder.has_value(); }

}  // namespace vantrell
