#pragma once

// A host over the simulated desktop (manual clock) with its store and the
// data folders of "C:\data", for the host helpers' tests.

#include <string>

#include "core/config/data_paths.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/store/favorites_store.h"
#include "core/store/history_records.h"

namespace vantrell::testing {

class HelpersHost : public PasteHost {
 public:
  HelpersHost() {
    const DataPaths paths = data_paths_from_root("C:\\data");
    (void)ensure_data_folders(fs(), paths);
    auto state = lock_host_state(*host().shared);
    state->paths = paths;
  }

  platform::FileSystem& fs() { return desktop().fs(); }

  std::string add_clip(ClipRecord record) {
    if (record.id.empty()) record.id = "clip-" + std::to_string(++next_id_);
    const SharedHistoryStore store = store_handle(*host().shared);
    auto locked = store.lock();
    auto inserted = insert_clip_record(*locked, record);
    EXPECT_TRUE(inserted) << (inserted ? "" : inserted.error().to_string());
    return inserted ? *inserted : std::string();
  }

  void add_favorite(const FavorRecord& record, std::int32_t position = -1) {
    const SharedHistoryStore store = store_handle(*host().shared);
    auto locked = store.lock();
    ASSERT_TRUE(insert_favor_item(*locked, record, position));
  }

  int next_id_ = 0;

  static ClipRecord image_record(std::string path) {
    ClipRecord record;
    record.kind = ClipKind::ImageClipItem;
    record.image_path = std::move(path);
    return record;
  }
  static ClipRecord text_record(std::string text) {
    ClipRecord record;
    record.kind = ClipKind::TextClipItem;
    record.body_text = std::move(text);
    return record;
  }
};

}  // namespace vantrell::testing
