#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"
#include "core/store/store_connection.h"
#include "platform/drive_map.h"
#include "platform/fs.h"

namespace vantrell::testing {

inline constexpr std::string_view kDatabasePath = "C:\\Data\\userdata.db";

// Drive C: on a fresh temporary folder, a manual clock, and a store opened
// on C:\Data\userdata.db.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-store-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::DriveMap drives;
    drives.map_drive('C', root_);
    drives.canonicalize();
    fs_ = std::make_unique<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
  }
  ~StoreTest() override {
    fs_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  platform::FileSystem& fs() { return *fs_; }
  ManualClock& clock() { return clock_; }
  // The host path of a file under C:.
  std::string host_path(std::string_view windows_path) { return *fs_->host_path(windows_path); }

  HistoryStore open() {
    auto store = open_history_store(*fs_, clock_, kDatabasePath);
    EXPECT_TRUE(store.has_value()) << (store ? "" : store.error().to_string());
    return std::move(*store);
  }

 private:
  std::string root_;
  std::unique_ptr<platform::FileSystem> fs_;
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
