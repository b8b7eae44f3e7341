#include "core/records/clip_list_item.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/records/favor_list_item.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

TEST(ClipListItemRecord, WritesEveryKeyInOrderWithNullsForAbsentValues) {
  ClipboardItemDto item;
  item.id = "a";
  item.display_text = "x";
  item.highlighted_text = "x";
  item.create_time = UtcDateTime{1709280000, 250'100'000};
  item.kind = ClipKind::FileClipItem;
  item.file_count = 12;
  item.text_length = -1;
  EXPECT_EQ(json::json_to_vec(clip_list_item_to_value(item)),
            R"({"id":"a","title":"","summary":"","displayText":"x","highlightedText":"x","highlightHitRanges":[],)"
            R"("fileCount":12,"filePaths":[],"isTop":false,"createTime":"2024-03-01T08:00:00.250100Z",)"
            R"("kind":"FileClipItem","sourceProcessName":"","hasDetails":true,"imageSizeBytes":null,)"
            R"("textLength":-1,"imRichOrigin":null,"imRichSegments":[],"stepPresentation":null})");

  item.highlight_hit_ranges = {{1, 3}};
  item.create_time = UtcDateTime{1709280000, 0};
  item.step_presentation = json::Value(json::Array{json::Value(true)});
  const json::Value written = clip_list_item_to_value(item);
  EXPECT_EQ(json::json_to_vec(*written.find("highlightHitRanges")), R"([{"start":1,"end":3}])");
  EXPECT_EQ(*written.find("createTime")->as_string(), "2024-03-01T08:00:00Z");
  EXPECT_EQ(json::json_to_vec(*written.find("stepPresentation")), "[true]");
}

TEST(FavorListItemRecord, WritesFifteenKeysInOrder) {
  FavorItemDto item;
  item.id = "f";
  item.kind = "Favorites";
  item.is_folder = true;
  item.children_count = 3;
  EXPECT_EQ(json::json_to_vec(favor_item_dto_to_value(item)),
            R"({"id":"f","parentId":"","title":"","summary":"","kind":"Favorites","isFolder":true,)"
            R"("childrenCount":3,"createTime":"1970-01-01T00:00:00Z","updateTime":"1970-01-01T00:00:00Z",)"
            R"("sourceProcessName":"","fileCount":0,"filePaths":[],"textLength":null,"imRichOrigin":null,)"
            R"("imRichSegments":[]})");
}

}  // namespace
}  // namespace vantrell
