#include "core/store/record_comparison.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(ClipRecordUnchanged, ComparesRevisionThenContent) {
  ClipRecord a;
  a.id = "x";
  a.file_paths = {"1", "2"};
  ClipRecord b = a;
  EXPECT_TRUE(*clip_record_unchanged(a, b));
  b.storage_revision = "r1";
  EXPECT_FALSE(*clip_record_unchanged(a, b));
  a.storage_revision = "r2";
  EXPECT_FALSE(*clip_record_unchanged(a, b));
  a.storage_revision = "r1";
  EXPECT_TRUE(*clip_record_unchanged(a, b));
  b.file_paths = {"2", "1"};
  EXPECT_FALSE(*clip_record_unchanged(a, b));
}

}  // namespace
}  // namespace vantrell
