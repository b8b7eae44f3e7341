#include "core/model/item_version_key.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

ClipRecord sample() {
  ClipRecord record;
  record.id = "item-1";
  record.kind = ClipKind::ImageClipItem;
  record.update_time = UtcDateTime::from_unix_ms(1'700'000'000'123);
  record.content_hash = "ABCdef";
  return record;
}

TEST(ItemVersionKey, FormAndWhatChangesIt) {
  const ClipRecord base = sample();
  const std::string key = item_version_key(base);
  EXPECT_EQ(key.substr(0, 16), R"(["item-1",null,")");
  EXPECT_TRUE(key.ends_with(R"(","abcdef",null])")) << key;

  ClipRecord upper = base;
  upper.content_hash = "abcDEF";
  EXPECT_EQ(item_version_key(upper), key) << "hash letter case does not matter";

  std::vector<ClipRecord> changed(4, base);
  changed[0].update_time = UtcDateTime::from_unix_ms(1'700'000'000'124);
  changed[1].image_path = "C:\\a.png";
  changed[2].storage_revision = "r1";
  changed[3].content_hash = "abcdee";
  for (const ClipRecord& record : changed) EXPECT_NE(item_version_key(record), key);
  ClipRecord revised = changed[2];
  revised.storage_revision = "r2";
  EXPECT_NE(item_version_key(revised), item_version_key(changed[2]));
}

TEST(ItemVersionKey, Membership) {
  const ClipRecord record = sample();
  EXPECT_FALSE(item_version_key_known({}, record));
  EXPECT_TRUE(item_version_key_known({item_version_key(record)}, record));
  ClipRecord moved = record;
  moved.image_path = "C:\\b.png";
  EXPECT_FALSE(item_version_key_known({item_version_key(record)}, moved));
}

}  // namespace
}  // namespace vantrell
