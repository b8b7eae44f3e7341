#include "core/capture/capture_persist.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <thread>

#include "core/base/log.h"
#include "core/base/sha256.h"
#include "core/capture/image_identity_backfill.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"
#include "core/store/history_records.h"
#include "core/store/image_identity.h"
#include "core/store/store_connection.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
namespace fixtures = image::testing;

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class CapturePersistTest : public ::testing::Test {
 protected:
  CapturePersistTest() {
    EXPECT_TRUE(desk_.fs().create_directory_all("C:\\Data\\Image").has_value());
    auto store = open_history_store(desk_.fs(), desk_.clock(), "C:\\Data\\userdata.db");
    EXPECT_TRUE(store.has_value());
    store_.emplace(std::move(*store));
    sink_ = new_host_event_sink(desk_.clock());
    inputs_.emplace(CapturePersistInputs{*store_, sink_, settings_, &desk_.clock(), {}});
    inputs_->item_services.fs = &desk_.fs();
  }

  ClipRecord image(const std::string& id, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(desk_.fs().write_file(path, as_text(bytes)).has_value());
    ClipRecord record;
    record.id = id;
    record.kind = ClipKind::ImageClipItem;
    record.image_path = path;
    record.content_hash = sha256_hex(bytes);
    record.create_time = record.update_time = desk_.clock().now_utc();
    record.source_process_name = "mspaint.exe";
    return record;
  }
  ClipRecord text(const std::string& id, const std::string& body) {
    ClipRecord record;
    record.id = id;
    record.body_text = body;
    record.content_hash = sha256_hex(body);
    record.create_time = record.update_time = desk_.clock().now_utc();
    return record;
  }
  std::vector<ClipRecord> history() {
    auto guard = store_->lock();
    return *latest_clip_records(*guard);
  }
  std::optional<std::string> identity_of(const ClipRecord& record) {
    auto guard = store_->lock();
    return *load_image_identity(*guard, record.content_hash);
  }

  testing::PasteDesktop desk_;
  std::optional<SharedHistoryStore> store_;
  HostEventSink sink_;
  CaptureSettingsCells settings_;
  std::optional<CapturePersistInputs> inputs_;
};

TEST_F(CapturePersistTest, EqualPixelsInTwoPngFilesBumpTheFirstImageAndDropTheNewFile) {
  const image::RgbaImage picture = fixtures::pattern_image(6, 4);
  const auto rgba = *image::encode_png(picture);
  fixtures::PngLayout layout{.width = 6, .height = 4, .colour_type = 2};
  for (std::uint32_t y = 0; y < 4; ++y) {
    std::vector<std::uint8_t> row;
    for (std::uint32_t x = 0; x < 6; ++x) {
      for (int c = 0; c < 3; ++c) row.push_back(picture.pixels[(y * 6 + x) * 4 + c]);
    }
    layout.rows.push_back(row);
  }
  const auto rgb = fixtures::encode_png_layout(layout);
  ASSERT_NE(rgba, rgb);

  const auto first = persist_capture(image("first", "C:\\Data\\Image\\a.png", rgba), {}, *inputs_);
  ASSERT_TRUE(first);
  desk_.clock().advance(5s);
  const ClipRecord second = image("second", "C:\\Data\\Image\\b.png", rgb);
  const auto stored = persist_capture(second, {}, *inputs_);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->id, "first");
  EXPECT_EQ(stored->create_time, desk_.clock().now_utc());
  ASSERT_EQ(history().size(), 1u);
  EXPECT_FALSE(desk_.fs().exists("C:\\Data\\Image\\b.png")) << "the bumped capture's own file is deleted";
  EXPECT_TRUE(desk_.fs().exists("C:\\Data\\Image\\a.png"));
  EXPECT_EQ(identity_of(*first), identity_of(second));
}

TEST_F(CapturePersistTest, CandidatesChangedBeforeTheLockFailTheAttemptAndTheRetrySucceeds) {
  const auto a = *image::encode_png(fixtures::solid_image(2, 2, {1, 2, 3, 255}));
  const auto b = *image::encode_png(fixtures::solid_image(2, 2, {9, 9, 9, 255}));
  const ClipRecord record = image("new", "C:\\Data\\Image\\new.png", a);
  auto prepared = backfill_image_identities(*store_, record);
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(identity_of(record));
  {
    // Another writer (device sync, say) stores an image in between.
    auto guard = store_->lock();
    ASSERT_TRUE(insert_clip_record(*guard, image("synced", "C:\\Data\\Image\\synced.png", b)));
  }
  const auto locked = persist_image_locked(*inputs_, record, *prepared, {});
  ASSERT_FALSE(locked);
  EXPECT_TRUE(is_image_candidates_changed(locked.error()));
  EXPECT_EQ(history().size(), 1u) << "nothing stored by the failed attempt";

  // A pending clear's hidden record is passed over by the check.
  EXPECT_TRUE(persist_image_locked(*inputs_, record, *prepared, {"synced"}));
  ASSERT_EQ(history().size(), 2u);
  {
    auto guard = store_->lock();
    ASSERT_TRUE(insert_clip_record(*guard, image("synced-2", "C:\\Data\\Image\\synced2.png",
                                                 *image::encode_png(fixtures::solid_image(3, 3, {5, 5, 5, 255})))));
  }
  const auto retried = persist_capture(image("again", "C:\\Data\\Image\\again.png", a), {}, *inputs_);
  ASSERT_TRUE(retried) << "the whole path prepares the identities again";
  EXPECT_EQ(retried->id, "new") << "same content hash: the earlier image is bumped";
}

TEST_F(CapturePersistTest, StoreLockedPastThreeAttemptsCallsTheFailureHandlerAndEmitsNothing) {
  auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32);
  log::add_sink(lines);
  int failures = 0;
  set_persist_failure_handler(sink_, [&] { ++failures; });
  {
    auto guard = store_->lock();
    ASSERT_TRUE(guard->connection.set_busy_timeout(1));
  }
  auto other = SqlConnection::open(*desk_.fs().host_path("C:\\Data\\userdata.db"), kStoreOpenFlags);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->execute_batch("BEGIN EXCLUSIVE"));

  std::optional<ClipRecord> stored = text("x", "x");
  std::atomic<bool> done = false;
  std::thread capture([&] {
    stored = persist_capture(text("t", "locked out"), {}, *inputs_);
    done = true;
  });
  int pauses = 0;
  while (!done) {
    if (desk_.clock().waiter_count() > 0) {
      desk_.clock().advance(250ms);
      ++pauses;
      while (desk_.clock().waiter_count() > 0 && !done) std::this_thread::sleep_for(100us);
    }
    std::this_thread::sleep_for(100us);
  }
  capture.join();
  EXPECT_EQ(pauses, 2) << "a pause after the first and the second failure only";
  ASSERT_TRUE(other->execute_batch("ROLLBACK"));

  EXPECT_FALSE(stored);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(drain_host_events(sink_).events.empty());
  std::vector<std::string> attempts;
  for (const std::string& line : lines->last_formatted()) {
    if (line.find("Failed to persist clipboard capture") == std::string::npos) continue;
    attempts.push_back(line.substr(line.find("attempt=")));
  }
  EXPECT_EQ(attempts, (std::vector<std::string>{"attempt=1\n", "attempt=2\n", "attempt=3\n"}));
}

class ImageBackfillTest : public CapturePersistTest {};

TEST_F(ImageBackfillTest, SavesMissingIdentitiesAndSkipsFilesItMustNotOrCannotUse) {
  const auto png = [](std::uint8_t shade) { return *image::encode_png(fixtures::solid_image(3, 2, {shade, 0, 0, 255})); };
  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Users\\me\\OneDrive - Contoso").has_value());
  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Users\\me\\Dropbox").has_value());
  std::vector<ClipRecord> older = {
      image("cloud", "C:\\Users\\me\\OneDrive - Contoso\\c.png", png(1)),
      image("dropbox", "C:\\Users\\me\\Dropbox\\d.png", png(2)),
      image("jpeg", "C:\\Data\\Image\\e.jpg", fixtures::encode_jpeg(fixtures::pattern_image(4, 4))),
      image("changed", "C:\\Data\\Image\\f.png", png(3)),
      image("empty", "C:\\Data\\Image\\g.png", {}),
      image("parent", "C:\\Data\\Image\\..\\Image\\h.png", png(4)),
      image("plain", "C:\\Data\\Image\\i.png", png(5)),
      text("words", "not an image"),
  };
  ASSERT_TRUE(desk_.fs().write_file("C:\\Data\\Image\\f.png", as_text(png(6))).has_value());
  {
    auto guard = store_->lock();
    for (const ClipRecord& record : older) ASSERT_TRUE(insert_clip_record(*guard, record));
  }
  const ClipRecord fresh = image("fresh", "C:\\Data\\Image\\new.png", png(7));
  auto keys = backfill_image_identities(*store_, fresh);
  ASSERT_TRUE(keys) << keys.error().to_string();
  EXPECT_EQ(keys->size(), 8u) << "every image examined, the new one included";
  EXPECT_TRUE(item_version_key_known(*keys, fresh));
  EXPECT_TRUE(identity_of(fresh));
  EXPECT_TRUE(identity_of(older[6]));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(identity_of(older[i])) << older[i].id;

  EXPECT_TRUE(backfill_image_identities(*store_, text("t", "x"))->empty());
}

TEST_F(ImageBackfillTest, ByteAndPixelBudgetsSkipLaterFiles) {
  const auto big = *image::encode_png(fixtures::pattern_image(40, 40));
  const ClipRecord older = image("older", "C:\\Data\\Image\\o.png", *image::encode_png(fixtures::pattern_image(39, 40)));
  {
    auto guard = store_->lock();
    ASSERT_TRUE(insert_clip_record(*guard, older));
  }
  ImageBackfillBudget budget;
  budget.total_bytes = big.size();
  ASSERT_TRUE(backfill_image_identities(*store_, image("fresh", "C:\\Data\\Image\\n.png", big), budget));
  EXPECT_FALSE(identity_of(older)) << "no bytes left for the second file";

  budget = {};
  budget.pixels = 40 * 40 + 100;
  const auto other = *image::encode_png(fixtures::solid_image(40, 40, {1, 1, 1, 255}));
  ASSERT_TRUE(backfill_image_identities(*store_, image("fresh2", "C:\\Data\\Image\\n2.png", other), budget));
  EXPECT_FALSE(identity_of(older)) << "no pixels left for the second picture";
  budget = {};
  ASSERT_TRUE(backfill_image_identities(*store_, image("fresh3", "C:\\Data\\Image\\n3.png", big), budget));
  EXPECT_TRUE(identity_of(older));
}

}  // namespace
}  // namespace vantrell
