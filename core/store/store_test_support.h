#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"
#include "core/store/store_connection.h"
#include "core/storage_core/items/newer_layout_handle.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"

namespace vantrell::testing {

inline constexpr std::string_view kDatabasePath = "C:\\Data\\userdata.db";

// Drive C: on a fresh temporary folder, a manual clock, and a store opened
// on C:\Data\userdata.db.
class StoreTest : public ::testing::Test {
 protected:
  platform::FileSystem& fs() { return drive_.fs(); }
  ManualClock& clock() { return clock_; }
  // The host path of a file under C:.
  std::string host_path(std::string_view windows_path) { return *fs().host_path(windows_path); }

  HistoryStore open() {
    auto store = open_history_store(fs(), clock_, kDatabasePath);
    EXPECT_TRUE(store.has_value()) << (store ? "" : store.error().to_string());
    return std::move(*store);
  }

 private:
  platform::sim::TempDrive drive_;
  ManualClock clock_{UtcDateTime{1'700'000'000, 0}};
};

// A text record created at `create_ms`.
inline ClipRecord text_record(std::string id, std::int64_t create_ms, std::int32_t sub_index = 0, bool pinned = false) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::TextClipItem;
  record.body_text = "text of " + record.id;
  record.create_time = UtcDateTime::from_unix_ms(create_ms);
  record.update_time = record.create_time;
  record.sub_index = sub_index;
  record.is_top = pinned;
  record.source_process_name = "notepad.exe";
  record.content_hash = "hash-" + record.id;
  return record;
}

inline FavorRecord favor_record(std::string id, std::optional<std::string> parent, bool folder,
                                std::int64_t create_ms = 1'700'000'000'000) {
  FavorRecord favor;
  favor.id = std::move(id);
  favor.parent_id = std::move(parent);
  favor.is_folder = folder;
  favor.name = "name of " + favor.id;
  favor.kind = ClipKind::TextClipItem;
  favor.create_time = UtcDateTime::from_unix_ms(create_ms);
  favor.update_time = favor.create_time;
  return favor;
}

inline std::vector<std::string> ids_of(const std::vector<ClipRecord>& records) {
  std::vector<std::string> ids;
  for (const ClipRecord& record : records) ids.push_back(record.id);
  return ids;
}

}  // namespace vantrell::testing
