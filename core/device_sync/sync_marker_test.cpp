#include "core/device_sync/sync_marker.h"

#include <gtest/gtest.h>

#include "core/base/sha256.h"

namespace vantrell {
namespace {

ClipboardSnapshot text_with_marker(std::string text, std::string marker) {
  ClipboardSnapshot s;
  s.text = std::move(text);
  s.sync_origin = std::move(marker);
  return s;
}

TEST(SyncMarker, OnlyVersionOneIsCurrent) {
  EXPECT_TRUE(has_current_sync_marker(text_with_marker("a", R"({"deviceSyncVersion":1})")));
  for (const char* marker : {R"({"deviceSyncVersion":1.0})", R"({"deviceSyncVersion":"1"})",
                             R"({"deviceSyncVersion":2})", "not json", "[1]"}) {
    EXPECT_FALSE(has_current_sync_marker(text_with_marker("a", marker))) << marker;
  }
}

TEST(SyncMarker, MatchingKeyStaysMismatchClearsOtherVersionsStay) {
  const std::string key = "text:" + sha256_hex(std::string_view("hello"));
  auto matching = text_with_marker("hello", R"({"deviceSyncVersion":1,"contentKey":")" + key + R"("})");
  verify_sync_marker_content(matching);
  EXPECT_TRUE(matching.sync_origin.has_value());

  auto changed = text_with_marker("hello!", *matching.sync_origin);
  verify_sync_marker_content(changed);
  EXPECT_FALSE(changed.sync_origin.has_value());

  auto other = text_with_marker("x", R"({"deviceSyncVersion":2,"contentKey":"nope"})");
  verify_sync_marker_content(other);
  EXPECT_TRUE(other.sync_origin.has_value());

  ClipboardSnapshot files;
  files.file_paths = {"C:\\a.txt"};
  files.sync_origin = R"({"deviceSyncVersion":1})";
  verify_sync_marker_content(files);
  EXPECT_TRUE(files.sync_origin.has_value());
}

}  // namespace
}  // namespace vantrell
