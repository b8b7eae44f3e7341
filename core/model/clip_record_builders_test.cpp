#include "core/model/clip_record_builders.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/model/content_hash.h"

namespace vantrell {
namespace {

TEST(NewTextRecord, FillsEveryField) {
  ManualClock clock(UtcDateTime{1'720'000'000, 123'456'789});
  const ClipRecord record = new_text_record("hello", "notepad.exe", clock);

  // A UUID version 4: 32 lower-case hex digits, the 13th is 4, the 17th one
  // of 8, 9, a, b.
  EXPECT_TRUE(std::regex_match(record.id, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << record.id;
  EXPECT_EQ(record.create_time, (UtcDateTime{1'720'000'000, 123'456'789}));
  EXPECT_EQ(record.update_time, record.create_time);
  EXPECT_EQ(record.kind, ClipKind::TextClipItem);
  EXPECT_EQ(record.body_text, "hello");
  EXPECT_EQ(record.source_process_name, "notepad.exe");
  EXPECT_EQ(record.content_hash, content_hash_text("hello"));

  ClipRecord expected_rest = record;
  expected_rest.title.reset();
  expected_rest.html_data.reset();
  expected_rest.html_source_url.reset();
  expected_rest.qq_rich_text.reset();
  expected_rest.image_path.reset();
  expected_rest.storage_revision.reset();
  expected_rest.last_access.reset();
  expected_rest.file_paths.clear();
  expected_rest.execute_param.clear();
  expected_rest.description.clear();
  expected_rest.perceptual_hash.clear();
  expected_rest.is_top = false;
  expected_rest.sub_index = 0;
  expected_rest.usage_count = 0;
  EXPECT_EQ(record, expected_rest);
}

TEST(NewTextRecord, IdsDifferAndSystemClockIsUsed) {
  const ClipRecord a = new_text_record("", "");
  const ClipRecord b = derive_text_record(std::string("x"), "p");
  EXPECT_NE(a.id, b.id);
  EXPECT_GT(a.create_time.unix_seconds, 1'600'000'000);
  EXPECT_EQ(a.body_text, "");
  EXPECT_EQ(a.content_hash, content_hash_text(""));
}

TEST(NewTextRecordDeathTest, ClockBeforeEpochIsFatal) {
  ManualClock clock(UtcDateTime{-1, 0});
  EXPECT_DEATH(new_text_record("x", "p", clock), "system time before Unix epoch");
}

}  // namespace
}  // namespace vantrell
