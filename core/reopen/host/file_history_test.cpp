#include "core/reopen/host/file_history.h"

#include <gtest/gtest.h>

#include "core/reopen/host/reopen_host_fixture.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "core/store/store_kv.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kStart = 1'700'000'000'000;

ClipRecord file_item(std::string id, std::vector<std::string> paths, bool pinned = false) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::FileClipItem;
  record.file_paths = std::move(paths);
  record.body_text = record.file_paths.empty() ? "" : record.file_paths.front();
  record.create_time = UtcDateTime::from_unix_ms(kStart);
  record.update_time = record.create_time;
  record.is_top = pinned;
  record.content_hash = "hash-" + record.id;
  return record;
}

class FileHistoryTest : public ::testing::Test {
 protected:
  FileHistoryTest() {
    d_.make_folder("C:\\Data");
    d_.make_folder("C:\\Files");
    d_.make_folder("C:\\Temp");
    auto opened = open_history_store(*d_.sim.desktop.fs, d_.clock, "C:\\Data\\userdata.db");
    EXPECT_TRUE(opened) << opened.error().to_string();
    store_.emplace(std::move(*opened));
  }

  void add(const ClipRecord& record) {
    ASSERT_TRUE(insert_clip_record(*store_->lock(), record));
    ids_.push_back(record.id);
    note_visible_file_items(*state_, ids_, d_.clock.steady_now());
  }
  Result<FileHistoryMaintenanceResult> check(std::int64_t now_ms) {
    FileHistoryBatch batch{*store_, ids_, state_, now_ms, &copies_, {}, {}, {}, {}};
    batch.probe = [this](std::string_view path) {
      return probe_local_file_presence(*d_.sim.desktop.fs, *d_.sim.desktop.volumes, path);
    };
    batch.in_temporary_folder = [](std::string_view path) { return path.starts_with("C:\\Temp\\"); };
    batch.preserve_temporary_image = preserve_;
    return check_missing_file_items(batch);
  }
  std::optional<std::string> observation(std::string_view id) {
    return *kv_get(*store_->lock(), std::string(kFileHistoryMissingKeyPrefix) + std::string(id));
  }

  testing::ExplorerDesktop d_;
  std::optional<SharedHistoryStore> store_;
  std::shared_ptr<FileHistoryState> state_ = std::make_shared<FileHistoryState>();
  std::vector<std::string> ids_;
  std::vector<std::string> copies_;
  std::function<std::optional<Result<FileHistoryReplacement>>(const ClipRecord&)> preserve_;
};

TEST_F(FileHistoryTest, AnItemGoesAfterItsFileWasMissingForADay) {
  add(file_item("gone", {"C:\\Files\\gone.txt"}));
  ASSERT_TRUE(check(kStart));
  const auto first = observation("gone");
  ASSERT_TRUE(first);
  const auto read = read_missing_observation(*first);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first_missing_ms, kStart);
  EXPECT_EQ(*first, write_missing_observation(*read));

  const auto at_23h = check(kStart + 23 * kHour);
  ASSERT_TRUE(at_23h);
  EXPECT_TRUE(at_23h->removed_ids.empty());
  EXPECT_EQ(observation("gone"), first);
  const auto at_24h = check(kStart + 24 * kHour);
  ASSERT_TRUE(at_24h);
  EXPECT_EQ(at_24h->removed_ids, std::vector<std::string>{"gone"});
  EXPECT_FALSE(observation("gone"));
}

TEST_F(FileHistoryTest, AReappearingFileOrOnePresentPathRestartsTheClock) {
  add(file_item("back", {"C:\\Files\\back.txt"}));
  add(file_item("half", {"C:\\Files\\here.txt", "C:\\Files\\missing.txt"}));
  (void)d_.sim.desktop.fs->write_file("C:\\Files\\here.txt", "x");
  ASSERT_TRUE(check(kStart));
  EXPECT_TRUE(observation("back"));
  EXPECT_FALSE(observation("half"));
  (void)d_.sim.desktop.fs->write_file("C:\\Files\\back.txt", "x");
  ASSERT_TRUE(check(kStart + 10 * kHour));
  EXPECT_FALSE(observation("back"));
  (void)d_.sim.desktop.fs->delete_file("C:\\Files\\back.txt");
  ASSERT_TRUE(check(kStart + 30 * kHour));
  EXPECT_EQ(read_missing_observation(*observation("back"))->first_missing_ms, kStart + 30 * kHour);
}

TEST_F(FileHistoryTest, PinnedUndecidableAndChangedItemsStay) {
  add(file_item("pinned", {"C:\\Files\\p.txt"}, true));
  add(file_item("usb", {"E:\\p.txt"}));
  d_.sim.desktop.volumes->set_volume("E:\\", platform::VolumeSpec{platform::kDriveRemovable});
  ASSERT_TRUE(kv_set(*store_->lock(), std::string(kFileHistoryMissingKeyPrefix) + "pinned",
                     write_missing_observation({"x", kStart - 48 * kHour})));
  const auto result = check(kStart + 48 * kHour);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->removed_ids.empty());
  EXPECT_FALSE(observation("pinned"));
  EXPECT_FALSE(observation("usb"));

  // A stale fingerprint, garbage or a future time are replaced with now.
  add(file_item("stale", {"C:\\Files\\s.txt"}));
  for (const std::string& stored : {write_missing_observation({"other", kStart}), std::string("{}"),
                                   write_missing_observation({file_item_fingerprint(file_item("stale", {"C:\\Files\\s.txt"})),
                                                              kStart + 100 * kHour})}) {
    ASSERT_TRUE(kv_set(*store_->lock(), std::string(kFileHistoryMissingKeyPrefix) + "stale", stored));
    ASSERT_TRUE(check(kStart + 50 * kHour));
    EXPECT_EQ(read_missing_observation(*observation("stale"))->first_missing_ms, kStart + 50 * kHour) << stored;
  }
}

TEST_F(FileHistoryTest, OneTemporaryImageIsRescuedPerPass) {
  (void)d_.sim.desktop.fs->write_file("C:\\Temp\\a.png", "png");
  (void)d_.sim.desktop.fs->write_file("C:\\Temp\\b.png", "png");
  add(file_item("a", {"C:\\Temp\\a.png"}));
  add(file_item("b", {"C:\\Temp\\b.png"}));
  preserve_ = [](const ClipRecord& record) -> std::optional<Result<FileHistoryReplacement>> {
    return Result<FileHistoryReplacement>(
        FileHistoryReplacement{record, "C:\\Data\\Images\\" + record.id + ".png", "image-hash-" + record.id, ""});
  };
  {
    std::lock_guard lock(state_->mutex);
    state_->queue.clear();
  }
  const auto result = check(kStart);
  ASSERT_TRUE(result) << result.error().to_string();
  ASSERT_EQ(result->updated.size(), 1u);
  EXPECT_EQ(result->updated[0].kind, ClipKind::ImageClipItem);
  EXPECT_TRUE(copies_.empty());  // the copy is in use
  std::lock_guard lock(state_->mutex);
  EXPECT_EQ(state_->queue, std::vector<std::string>{"b"});
}

TEST(FileHistoryVisibility, OnlyTheFirst32CountAndRecentChecksWait) {
  FileHistoryState state;
  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) ids.push_back("id" + std::to_string(i));
  const SteadyTime now{};
  EXPECT_TRUE(note_visible_file_items(state, ids, now));
  EXPECT_EQ(state.queue.size(), 32u);
  EXPECT_EQ(state.visible.size(), 32u);
  state.queue.clear();
  state.last_checked["id0"] = now;
  note_visible_file_items(state, {"id0"}, now + 100s);
  EXPECT_TRUE(state.queue.empty());
  note_visible_file_items(state, {"id0"}, now + 300s);
  EXPECT_EQ(state.queue, std::vector<std::string>{"id0"});
}

}  // namespace
}  // namespace vantrell
