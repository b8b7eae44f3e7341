#include "core/storage_core/items/item_conversions.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"
#include "core/storage_core/items/item_identity.h"
#include "core/storage_core/items/item_layout_test_support.h"
#include "core/storage_core/items/item_reads.h"
#include "core/storage_core/items/item_writes.h"

namespace vantrell {
namespace {

using testing::ItemLayoutTest;

// A record of the kind with content in every field the kind keeps, and the
// content hash a read computes for it.
ClipRecord record_of(ClipKind kind) {
  ClipRecord record;
  record.id = "id-" + std::to_string(static_cast<int>(kind));
  record.kind = kind;
  record.title = "title";
  record.description = "described";
  record.source_process_name = "QQ.exe";
  record.create_time = UtcDateTime{1'700'000'000, 123'456'789};
  record.update_time = UtcDateTime{1'700'000'100, 5};
  record.sub_index = 3;
  record.is_top = true;
  switch (kind) {
    case ClipKind::TextClipItem:
      record.body_text = "plain";
      record.content_hash = content_hash_text("plain");
      break;
    case ClipKind::HtmlClipItem:
      record.body_text = "rich";
      record.html_data = "<b>rich</b>";
      record.html_source_url = "https://example.com/";
      record.content_hash = content_hash_text("rich");
      break;
    case ClipKind::QQRichTextItem:
      record.body_text = "im";
      record.qq_rich_text = "<QQRichEditFormat><Info version=\"1001\"/></QQRichEditFormat>";
      record.content_hash = content_hash_text("qq:" + *record.qq_rich_text);
      break;
    case ClipKind::ImageClipItem:
      record.image_path = "C:\\Data\\Image\\a.png";
      record.content_hash = "abc";
      record.perceptual_hash = "p1";
      break;
    case ClipKind::FileClipItem:
      record.file_paths = {"C:\\x.txt", "D:\\y"};
      record.content_hash = content_hash_files(record.file_paths);
      break;
    case ClipKind::LinkClipItem:
      record.body_text = "https://example.com/";
      record.content_hash = content_hash_text(*record.body_text);
      break;
    case ClipKind::CmdClipItem:
    case ClipKind::StepClipItem:
      record.body_text = "dir";
      record.content_hash = content_hash_text("dir");
      break;
    case ClipKind::ActionClipItem:
      record.body_text = "act-1";
      record.execute_param = "param";
      record.content_hash = content_hash_text("act-1");
      break;
    case ClipKind::FavoriteClipItem:
      record.content_hash = content_hash_text("");
      break;
  }
  return record;
}

class ItemRowTest : public ItemLayoutTest {
 protected:
  SqlConnection db = open_layout_database();

  ItemRow stored(const ClipRecord& record, std::string_view scope = kHistoryScope) {
    auto row = new_item_row(handle(), record, scope);
    EXPECT_TRUE(row.has_value()) << (row ? "" : row.error().message);
    auto inserted = insert_item_row(handle(), db, *row);
    EXPECT_TRUE(inserted.has_value()) << (inserted ? "" : inserted.error().message);
    return *get_item_row(db, scope, record.id);
  }
};

TEST_F(ItemRowTest, EveryKindRoundTripsThroughItsRow) {
  for (int k = 0; k < 10; ++k) {
    const ClipRecord record = record_of(static_cast<ClipKind>(k));
    const ItemRow row = stored(record);
    EXPECT_TRUE(row.revision.starts_with("core2:")) << row.revision;
    EXPECT_EQ(row.revision.size(), 42u);
    EXPECT_GT(row.seq, 0);
    auto back = item_row_to_clip_record(handle(), row);
    ASSERT_TRUE(back.has_value()) << k << ": " << back.error().message;
    ClipRecord expected = record;
    expected.storage_revision = row.revision;
    EXPECT_EQ(*back, expected) << "kind " << k << " payload " << row.payload_json;
  }
}

TEST_F(ItemRowTest, PayloadsAndColumnsOfNewRows) {
  auto image = *new_item_row(handle(), record_of(ClipKind::ImageClipItem), kHistoryScope);
  EXPECT_EQ(image.payload_json, R"({"locatorBase":"absolute","perceptualHash":"p1","sourceContentHash":"abc",)"
                                R"("sourceLocator":"C:\\Data\\Image\\a.png"})");
  EXPECT_EQ(image.dedupe_key, "image:phash:p1");
  EXPECT_EQ(image.created_at, "2023-11-14T22:13:20.123456789Z");

  ClipRecord relative = record_of(ClipKind::ImageClipItem);
  relative.image_path = "b.png";
  EXPECT_NE(new_item_row(handle(), relative, kHistoryScope)->payload_json.find(R"("locatorBase":"image_root")"),
            std::string::npos);
  relative.image_path.reset();
  EXPECT_EQ(new_item_row(handle(), relative, kHistoryScope).error().message, "A new image has no locator.");

  auto rich = *new_item_row(handle(), record_of(ClipKind::QQRichTextItem), kHistoryScope);
  EXPECT_NE(rich.payload_json.find(R"("origin":"qq")"), std::string::npos) << rich.payload_json;

  auto folder = *new_item_row(handle(), record_of(ClipKind::FavoriteClipItem), kFavoriteScope);
  EXPECT_EQ(folder.kind, "folder");
  EXPECT_EQ(folder.payload_json, "{}");
  EXPECT_EQ(folder.children, std::vector<std::string>());
  EXPECT_FALSE(folder.is_pinned);  // only history rows are written pinned

  ClipRecord far_future = record_of(ClipKind::TextClipItem);
  far_future.update_time = UtcDateTime{253'402'300'800, 0};
  EXPECT_EQ(new_item_row(handle(), far_future, kHistoryScope).error().message, "Time year is outside the persisted range.");
}

TEST_F(ItemRowTest, RowsThatCannotBeRead) {
  ItemRow row = *new_item_row(handle(), record_of(ClipKind::TextClipItem), kHistoryScope);
  struct Case {
    std::function<void(ItemRow&)> change;
    std::string error;
  };
  const Case cases[] = {
      {[](ItemRow& r) { r.payload_version = 2; }, "Unsupported payload version."},
      {[](ItemRow& r) { r.kind = "Text"; }, "Unsupported core item type; no text fallback is allowed."},
      {[](ItemRow& r) { r.payload_json = R"({"text":1})"; }, "Invalid payload field text."},
      {[](ItemRow& r) { r.payload_json = R"({"text":"a","text":"b"})"; }, "Invalid payload object or duplicate key."},
      {[](ItemRow& r) { r.created_at = "2023-11-14T22:13:20.123Z"; },
       "Persisted time is not canonical nanosecond UTC."},
      {[](ItemRow& r) { r.updated_at = "yesterday"; }, "Invalid persisted UTC time."},
      {[](ItemRow& r) {
         r.kind = "action";
         r.payload_json = "{}";
       },
       "Action has no serialized payload."},
      {[](ItemRow& r) {
         r.kind = "image";
         r.payload_json = R"({"locatorBase":"absolute"})";
       },
       "Image has no source locator."},
      {[](ItemRow& r) {
         r.kind = "image";
         r.payload_json = R"({"sourceLocator":"a.png"})";
       },
       "Image locator has no base."},
      {[](ItemRow& r) {
         r.kind = "image";
         r.payload_json = R"({"sourceLocator":"a.png","locatorBase":"root"})";
       },
       "unsupported_resource_locator_base"},
  };
  for (const Case& c : cases) {
    ItemRow changed = row;
    c.change(changed);
    auto record = item_row_to_clip_record(handle(), changed);
    ASSERT_FALSE(record.has_value()) << c.error;
    EXPECT_EQ(record.error().message, c.error);
  }
}

TEST_F(ItemRowTest, LinkTitlesAndImageHashesFromThePayload) {
  ItemRow link = *new_item_row(handle(), record_of(ClipKind::LinkClipItem), kHistoryScope);
  link.payload_json = R"({"sourceTitle":"Page","url":"https://example.com/"})";
  EXPECT_EQ(item_row_to_clip_record(handle(), link)->title, "title");
  link.title.reset();
  EXPECT_EQ(item_row_to_clip_record(handle(), link)->title, "Page");
  ItemRow text = *new_item_row(handle(), record_of(ClipKind::TextClipItem), kHistoryScope);
  text.title.reset();
  text.payload_json = R"({"sourceTitle":"Page","text":"x"})";
  EXPECT_EQ(item_row_to_clip_record(handle(), text)->title, std::nullopt);

  ItemRow image = *new_item_row(handle(), record_of(ClipKind::ImageClipItem), kHistoryScope);
  image.payload_json = R"({"locatorBase":"data_root","sourceLocator":"Image\\b.png","sourceContentHash":"",)"
                       R"("sourceHash":"abc"})";
  auto record = item_row_to_clip_record(handle(), image);
  ASSERT_TRUE(record.has_value()) << record.error().message;
  EXPECT_EQ(record->image_path, "C:\\Data\\Image\\b.png");
  EXPECT_EQ(record->content_hash, "");  // the first present key wins, even empty
  EXPECT_EQ(*item_row_identity(handle(), image), "image:path:data_root:image\\b.png");

  // Outside the root and every alias: no image path, no error.
  image.payload_json = R"({"locatorBase":"absolute","sourceLocator":"D:\\Pics\\C.PNG","sourceMd5":"m"})";
  record = item_row_to_clip_record(handle(), image);
  ASSERT_TRUE(record.has_value()) << record.error().message;
  EXPECT_EQ(record->image_path, std::nullopt);
  EXPECT_EQ(record->content_hash, "m");
}

TEST_F(ItemRowTest, FavouriteRows) {
  FavorRecord folder_row;
  ClipRecord folder = record_of(ClipKind::FavoriteClipItem);
  folder.title = "Folder";
  ItemRow row = stored(folder, kFavoriteScope);
  row.children = std::vector<std::string>{"a", "b"};
  auto favorite = item_row_to_favor_record(handle(), row);
  ASSERT_TRUE(favorite.has_value()) << favorite.error().message;
  EXPECT_TRUE(favorite->is_folder);
  EXPECT_EQ(favorite->name, "Folder");
  EXPECT_EQ(favorite->children, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(favorite->storage_revision, row.revision);
  EXPECT_EQ(favorite->create_time, folder.create_time);

  ItemRow item = stored(record_of(ClipKind::TextClipItem), kFavoriteScope);
  item.title.reset();
  item.owner_parent_id = folder.id;
  item.source_history_id = "h1";
  item.payload_json = R"({"sourceIcon":"fa:Star","text":"plain"})";
  favorite = item_row_to_favor_record(handle(), item);
  ASSERT_TRUE(favorite.has_value()) << favorite.error().message;
  EXPECT_EQ(favorite->name, "plain");  // the record's preview text
  EXPECT_EQ(favorite->icon, "fa:Star");
  EXPECT_EQ(favorite->parent_id, folder.id);
  EXPECT_EQ(favorite->source_clip_id, "h1");
  EXPECT_TRUE(favorite->children.empty());
  item.icon_override = "fa:Heart";
  EXPECT_EQ(item_row_to_favor_record(handle(), item)->icon, "fa:Heart");
  item.icon_override = "";
  EXPECT_EQ(item_row_to_favor_record(handle(), item)->icon, "fa:Star");
}

}  // namespace
}  // namespace vantrell
