#include "core/storage_core/items/item_writes.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"
#include "core/storage_core/items/core_writer_scope.h"
#include "core/storage_core/items/favorite_graph.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/item_layout_test_support.h"
#include "core/storage_core/items/item_reads.h"

namespace vantrell {
namespace {

class ItemWritesTest : public testing::ItemLayoutTest {
 protected:
  SqlConnection db = open_layout_database();

  ClipRecord add(std::string_view scope, std::string id, ClipKind kind = ClipKind::TextClipItem) {
    ClipRecord record;
    record.id = std::move(id);
    record.kind = kind;
    record.source_process_name = "notepad.exe";
    record.create_time = UtcDateTime{1'700'000'000, 0};
    record.update_time = record.create_time;
    switch (kind) {
      case ClipKind::ImageClipItem:
        record.image_path = "C:\\Data\\Image\\a.png";
        record.content_hash = "h0";
        break;
      case ClipKind::FileClipItem:
        record.file_paths = {"C:\\a.txt"};
        record.content_hash = content_hash_files(record.file_paths);
        break;
      case ClipKind::FavoriteClipItem:
        record.content_hash = content_hash_text("");
        break;
      default:
        record.body_text = "body";
        record.content_hash = content_hash_text("body");
    }
    auto row = new_item_row(handle(), record, scope);
    EXPECT_TRUE(row.has_value()) << (row ? "" : row.error().message);
    auto inserted = insert_item_row(handle(), db, *row);
    EXPECT_TRUE(inserted.has_value()) << (inserted ? "" : inserted.error().message);
    record.storage_revision = row->revision;
    return record;
  }

  ClipRecord current(std::string_view id) {
    auto record = get_history_item(handle(), db, id);
    EXPECT_TRUE(record.has_value()) << (record ? "" : record.error().message);
    return *record;
  }
  ItemRow row(std::string_view scope, std::string_view id) { return *get_item_row(db, scope, id); }
  FavorRecord favorite(std::string_view id) { return *item_row_to_favor_record(handle(), row(kFavoriteScope, id)); }

  std::string update(const ClipRecord& record, const TitlePatch& title = std::nullopt) {
    auto updated = update_history_item(handle(), db, record, title);
    return updated ? "" : updated.error().message;
  }
};

TEST_F(ItemWritesTest, AnEditOfAStaleRevisionIsRefused) {
  const ClipRecord read_once = add(kHistoryScope, "a");
  ClipRecord first = read_once;
  first.body_text = "first";
  ClipRecord second = read_once;
  second.body_text = "second";
  EXPECT_EQ(update(first), "");
  EXPECT_EQ(update(second), kStaleRevisionMessage);
  EXPECT_EQ(current("a").body_text, "first");
  EXPECT_NE(current("a").storage_revision, read_once.storage_revision);

  ClipRecord unread = current("a");
  unread.storage_revision.reset();
  EXPECT_EQ(update(unread), kStaleRevisionMessage);
  unread.id = "missing";
  EXPECT_EQ(update(unread), "NOT_FOUND:missing");

  // A writer outside the scope moved the row between the read and the UPDATE.
  const ItemRow stale = row(kHistoryScope, "a");
  ASSERT_TRUE(db.execute("UPDATE items SET revision='core2:other' WHERE id='a'").has_value());
  ItemRow edited = stale;
  edited.description = "x";
  EXPECT_EQ(update_item_row(db, stale, edited).error().message, kRevisionMovedMessage);
}

TEST_F(ItemWritesTest, OnlyChangedColumnsAreWritten) {
  ClipRecord record = add(kHistoryScope, "a");
  const ItemRow before = row(kHistoryScope, "a");
  record.update_time = UtcDateTime{1'800'000'000, 0};
  EXPECT_EQ(update(record), "");
  EXPECT_EQ(row(kHistoryScope, "a"), before);  // nothing differed: no UPDATE, same revision

  record.is_top = true;
  record.description = "note";
  EXPECT_EQ(update(record), "");
  const ItemRow after = row(kHistoryScope, "a");
  EXPECT_TRUE(after.is_pinned);
  EXPECT_EQ(after.description, "note");
  EXPECT_EQ(after.updated_at, "2027-01-15T08:00:00.000000000Z");
  EXPECT_EQ(after.payload_json, before.payload_json);
  EXPECT_EQ(after.dedupe_key, before.dedupe_key);

  // Title patches: set, then clear; without one the record's title counts.
  record = current("a");
  EXPECT_EQ(update(record, std::optional<std::string>("patched")), "");
  EXPECT_EQ(row(kHistoryScope, "a").title, "patched");
  record = current("a");
  EXPECT_EQ(update(record, std::optional<std::string>()), "");
  EXPECT_EQ(row(kHistoryScope, "a").title, std::nullopt);
}

TEST_F(ItemWritesTest, EditsAreHeldToTheKind) {
  struct Case {
    ClipKind kind;
    std::function<void(ClipRecord&)> edit;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {ClipKind::ImageClipItem, [](ClipRecord& r) { r.body_text = "ignored"; }, ""},
      {ClipKind::ImageClipItem, [](ClipRecord& r) { r.html_data = "<b>"; },
       "Rich payload fields do not belong to this type."},
      {ClipKind::HtmlClipItem,
       [](ClipRecord& r) {
         r.html_data = "<i>";
         r.html_source_url = "https://x/";
       },
       ""},
      {ClipKind::HtmlClipItem, [](ClipRecord& r) { r.qq_rich_text = "<x/>"; },
       "Rich payload fields do not belong to this type."},
      {ClipKind::QQRichTextItem,
       [](ClipRecord& r) {
         r.qq_rich_text = "<x/>";
         r.html_data = "<b>";
       },
       ""},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.html_source_url = "https://x/"; },
       "Rich payload fields do not belong to this type."},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.file_paths = {"C:\\b"}; },
       "File fields do not belong to this type."},
      {ClipKind::FileClipItem, [](ClipRecord& r) { r.file_paths = {"C:\\b"}; }, ""},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.image_path = "C:\\x.png"; },
       "Image fields do not belong to this type."},
      {ClipKind::ImageClipItem, [](ClipRecord& r) { r.image_path.reset(); },
       "An image replacement requires a prepared file."},
      {ClipKind::ImageClipItem,
       [](ClipRecord& r) {
         r.image_path = "C:\\Data\\b.png";
         r.content_hash = "";
       },
       "An image replacement requires an explicit content hash."},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.execute_param = "p"; },
       "Execution parameters do not belong to this type."},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.kind = ClipKind::CmdClipItem; },
       "Changing type requires an explicit versioned conversion command."},
      {ClipKind::TextClipItem, [](ClipRecord& r) { r.source_process_name = "other.exe"; },
       "Capture provenance is immutable."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "item" + std::to_string(n++);
    ClipRecord record = add(kHistoryScope, id, c.kind);
    const ItemRow before = row(kHistoryScope, id);
    c.edit(record);
    EXPECT_EQ(update(record), c.error) << id;
    if (!c.error.empty()) {
      EXPECT_EQ(row(kHistoryScope, id), before) << id;
    }
  }
  EXPECT_EQ(current("item0").body_text, std::nullopt);
  EXPECT_EQ(current("item2").html_source_url, "https://x/");
}

TEST_F(ItemWritesTest, ANewImageAndANewLinkTitleRenewTheIdentity) {
  ClipRecord image = add(kHistoryScope, "img", ClipKind::ImageClipItem);
  image.image_path = "b.png";
  image.content_hash = "h1";
  image.perceptual_hash = "ph";
  EXPECT_EQ(update(image), "");
  const ItemRow replaced = row(kHistoryScope, "img");
  EXPECT_EQ(replaced.payload_json,
            R"({"locatorBase":"image_root","perceptualHash":"ph","sourceContentHash":"h1","sourceLocator":"b.png"})");
  EXPECT_EQ(replaced.dedupe_key, "image:phash:ph");

  ClipRecord link = add(kHistoryScope, "link", ClipKind::LinkClipItem);
  const std::string link_key = row(kHistoryScope, "link").dedupe_key;
  link.title = "Named";
  EXPECT_EQ(update(link), "");
  EXPECT_NE(row(kHistoryScope, "link").dedupe_key, link_key);

  ClipRecord text = add(kHistoryScope, "text");
  const std::string text_key = row(kHistoryScope, "text").dedupe_key;
  text.title = "Named";
  EXPECT_EQ(update(text), "");
  EXPECT_EQ(row(kHistoryScope, "text").dedupe_key, text_key);
}

TEST_F(ItemWritesTest, FavouriteEditsAndTheGraph) {
  add(kFavoriteScope, "folder", ClipKind::FavoriteClipItem);
  add(kFavoriteScope, "note");
  add(kFavoriteScope, "pic", ClipKind::ImageClipItem);

  FavorRecord note = favorite("note");
  note.parent_id = "pic";  // not a folder
  EXPECT_EQ(update_favorite_item(handle(), db, note).error().message, "Favorite owner is not a folder.");
  EXPECT_EQ(favorite("note").parent_id, std::nullopt);  // rolled back
  {
    // Inside a caller's transaction the caller checks the graph afterwards.
    ASSERT_TRUE(db.execute_batch("BEGIN").has_value());
    EXPECT_TRUE(update_favorite_item(handle(), db, note).has_value());
    EXPECT_EQ(validate_favorite_graph(db).error().message, "Favorite owner is not a folder.");
    ASSERT_TRUE(db.execute_batch("ROLLBACK").has_value());
  }
  note = favorite("note");
  note.parent_id = "folder";
  note.name = "Renamed";
  note.icon = "fa:Star";
  EXPECT_TRUE(update_favorite_item(handle(), db, note).has_value());
  EXPECT_EQ(favorite("note").name, "Renamed");
  EXPECT_EQ(row(kFavoriteScope, "note").icon_override, "fa:Star");

  FavorRecord folder = favorite("folder");
  folder.children = {"note"};
  EXPECT_TRUE(update_favorite_item(handle(), db, folder, std::optional<std::string>("Box")).has_value());
  EXPECT_EQ(favorite("folder").children, std::vector<std::string>{"note"});
  EXPECT_EQ(favorite("folder").name, "Box");

  note = favorite("note");
  note.is_folder = true;
  EXPECT_EQ(update_favorite_item(handle(), db, note).error().message,
            "Folder conversion requires an explicit conversion command.");
  FavorRecord pic = favorite("pic");
  pic.image_path = "C:\\Data\\Image\\other.png";
  EXPECT_EQ(update_favorite_item(handle(), db, pic).error().message,
            "A favorite image replacement requires a typed image command with hashes.");
  pic = favorite("pic");
  pic.source_clip_id = "h1";
  EXPECT_EQ(update_favorite_item(handle(), db, pic).error().message, "Capture provenance is immutable.");
}

TEST_F(ItemWritesTest, DeletesAndTheSingleScope) {
  add(kFavoriteScope, "a");
  add(kFavoriteScope, "b");
  const std::vector<std::string> ids = {"a", "b", "a", "none"};
  EXPECT_EQ(*delete_item_rows(handle(), db, kFavoriteScope, ids), 2u);
  EXPECT_EQ(*delete_item_rows(handle(), db, kFavoriteScope, ids), 0u);

  ClipRecord record = add(kHistoryScope, "h");
  record.body_text = "changed";
  auto nested = run_in_core_writer_scope(*handle().writer_scope, db, WriterHolder::Favorites,
                                         [&](SqlConnection&) -> Result<void> {
                                           EXPECT_EQ(update(record), kNestedWriterScopeMessage);
                                           return {};
                                         });
  EXPECT_TRUE(nested.has_value());
  EXPECT_EQ(update(record), "");  // the scope is free again
  EXPECT_EQ(current("h").body_text, "changed");
}

}  // namespace
}  // namespace vantrell
