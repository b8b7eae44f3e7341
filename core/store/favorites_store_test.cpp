#include "core/store/favorites_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/favor_row.h"
#include "core/store/record_dispatch.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using testing::favor_record;
using ::testing::IsEmpty;

class FavoritesStoreTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  void insert(const FavorRecord& favorite, std::int32_t position = -1) {
    auto inserted = insert_favor_item(store, favorite, position);
    ASSERT_TRUE(inserted.has_value()) << inserted.error().to_string();
  }
  std::vector<std::string> children_of(std::string_view id) { return get_favor_item(store, id)->children; }
  std::vector<std::string> all_ids() {
    std::vector<std::string> ids;
    auto favorites = list_favor_items(store);
    for (const FavorRecord& favorite : *favorites) ids.push_back(favorite.id);
    return ids;
  }
};

TEST_F(FavoritesStoreTest, InsertListsTheChildInItsFolderAtThePosition) {
  insert(favor_record("folder", std::nullopt, true, 1));
  insert(favor_record("a", "folder", false, 2));
  insert(favor_record("b", "folder", false, 3), 0);
  insert(favor_record("c", "folder", false, 4), 99);
  EXPECT_THAT(children_of("folder"), ElementsAre("b", "a", "c"));

  FavorRecord stored = *get_favor_item(store, "a");
  EXPECT_EQ(stored, favor_record("a", "folder", false, 2));
  EXPECT_EQ(stored.storage_revision, std::nullopt);
  EXPECT_THAT(all_ids(), ElementsAre("folder", "a", "b", "c"));
}

TEST_F(FavoritesStoreTest, InsertAcceptsMissingOrNonFolderParentAloneButAddRefuses) {
  insert(favor_record("item", std::nullopt, false));
  insert(favor_record("orphan", "nowhere", false));
  insert(favor_record("under-item", "item", false));
  EXPECT_THAT(children_of("item"), ElementsAre("under-item"));
  EXPECT_THAT(all_ids(), ElementsAre("item", "orphan", "under-item"));

  const std::vector<FavorRecord> batch = {favor_record("x", std::nullopt, false), favor_record("y", "item", false)};
  auto added = add_favor_items(store, batch, -1);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().to_string(), "not found: item");
  EXPECT_FALSE(get_favor_item(store, "x").has_value());
}

TEST_F(FavoritesStoreTest, AddGivesConsecutivePositionsSaturatingAtTheMaximum) {
  insert(favor_record("folder", std::nullopt, true));
  insert(favor_record("first", "folder", false));
  insert(favor_record("last", "folder", false));
  const std::vector<FavorRecord> batch = {favor_record("n1", "folder", false), favor_record("n2", "folder", false),
                                          favor_record("sub", "folder", true), favor_record("deep", "sub", false)};
  ASSERT_TRUE(add_favor_items(store, batch, 1).has_value());
  EXPECT_THAT(children_of("folder"), ElementsAre("first", "n1", "n2", "sub", "last"));
  EXPECT_THAT(children_of("sub"), ElementsAre("deep"));

  const std::vector<FavorRecord> more = {favor_record("m1", "folder", false), favor_record("m2", "folder", false)};
  ASSERT_TRUE(add_favor_items(store, more, 2147483647).has_value());
  EXPECT_THAT(children_of("folder"), ElementsAre("first", "n1", "n2", "sub", "last", "m1", "m2"));
}

TEST_F(FavoritesStoreTest, UpdateKeepsCreationTimeAndRefusesAbsentId) {
  insert(favor_record("a", std::nullopt, false, 5));
  FavorRecord edited = favor_record("a", std::nullopt, false, 999);
  edited.name = "renamed";
  edited.update_time = UtcDateTime::from_unix_ms(1'000);
  ASSERT_TRUE(update_favorite_record(store, edited, TextPatch{}).has_value());
  FavorRecord stored = *get_favor_item(store, "a");
  EXPECT_EQ(stored.name, "renamed");
  EXPECT_EQ(stored.create_time, UtcDateTime::from_unix_ms(5));
  EXPECT_EQ(stored.update_time, UtcDateTime::from_unix_ms(1'000));

  auto absent = update_favor_item(store, favor_record("ghost", std::nullopt, false));
  ASSERT_FALSE(absent.has_value());
  EXPECT_EQ(absent.error().to_string(), "not found: ghost");
}

TEST_F(FavoritesStoreTest, SubtreeDeleteRemovesExactlyTheSubtree) {
  insert(favor_record("root", std::nullopt, true, 1));
  insert(favor_record("folder", "root", true, 2));
  insert(favor_record("child", "folder", false, 3));
  insert(favor_record("grandchild", "child", false, 4));
  // Reached through parent_id although no children list names it.
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO favor_item(id, parent_id, name, kind, create_time) "
                                      "VALUES('hidden', 'folder', 'h', 'TextClipItem', 5)")
                  .has_value());
  insert(favor_record("sibling", "root", false, 6));
  insert(favor_record("elsewhere", std::nullopt, true, 7));
  FavorRecord stray = *get_favor_item(store, "elsewhere");
  stray.children = {"child", "kept", "folder"};
  ASSERT_TRUE(update_favor_item(store, stray).has_value());

  auto deleted = delete_favor_subtree(store, std::vector<std::string>{"folder", "child", "absent"});
  ASSERT_TRUE(deleted.has_value()) << deleted.error().to_string();
  EXPECT_THAT(*deleted, ElementsAre("folder"));
  EXPECT_THAT(all_ids(), ElementsAre("root", "sibling", "elsewhere"));
  EXPECT_THAT(children_of("root"), ElementsAre("sibling"));
  EXPECT_THAT(children_of("elsewhere"), ElementsAre("kept"));
}

TEST_F(FavoritesStoreTest, SubtreeDeleteEndsOnCycles) {
  ASSERT_TRUE(execute_in_writer_scope(store,
                                      "INSERT INTO favor_item(id, parent_id, is_folder, name, kind, create_time) VALUES"
                                      "('x', 'y', 1, 'x', 'TextClipItem', 1), ('y', 'x', 1, 'y', 'TextClipItem', 2),"
                                      "('below', 'y', 0, 'b', 'TextClipItem', 3), ('other', NULL, 0, 'o', "
                                      "'TextClipItem', 4)")
                  .has_value());
  EXPECT_THAT(*delete_favor_subtree(store, std::vector<std::string>{"x"}), ElementsAre("x"));
  EXPECT_THAT(all_ids(), ElementsAre("other"));
}

TEST_F(FavoritesStoreTest, FavouriteFromRecordIsAppendedToItsFolder) {
  insert(favor_record("folder", std::nullopt, true));
  insert(favor_record("existing", "folder", false));
  FavorRecord copy = favor_record("copy", "folder", false);
  copy.source_clip_id = "clip-1";
  ASSERT_TRUE(favorite_clip_record(store, copy, "clip_item", "clip-1", std::nullopt).has_value());
  EXPECT_THAT(children_of("folder"), ElementsAre("existing", "copy"));
  EXPECT_EQ(get_favor_item(store, "copy")->source_clip_id, "clip-1");
}

TEST_F(FavoritesStoreTest, DeleteFavorItemsDeletesRowsOnly) {
  insert(favor_record("folder", std::nullopt, true));
  insert(favor_record("a", "folder", false));
  ASSERT_TRUE(delete_favor_items(store, std::vector<std::string>{"a", "absent"}).has_value());
  EXPECT_THAT(all_ids(), ElementsAre("folder"));
  EXPECT_THAT(children_of("folder"), ElementsAre("a"));
  EXPECT_TRUE(check_favorite_graph(store).has_value());
}

// ---- the row reader ------------------------------------------------------------

class FavorRowTest : public FavoritesStoreTest {
 protected:
  // One row in the column order of the favourite reads: a plain folder-less
  // entry with `column` replaced by the SQL literal `value`.
  Result<FavorRecord> read_with(std::string_view column, std::string_view value) {
    static const std::vector<std::pair<std::string, std::string>> kBase = {
        {"id", "'id'"},
        {"parent_id", "NULL"},
        {"is_folder", "0"},
        {"name", "'n'"},
        {"kind", "'TextClipItem'"},
        {"body_text", "NULL"},
        {"file_paths", "'[]'"},
        {"image_path", "NULL"},
        {"children", "'[]'"},
        {"create_time", "0"},
        {"source_clip_id", "NULL"},
        {"html_data", "NULL"},
        {"html_source_url", "NULL"},
        {"qq_rich_text", "NULL"},
        {"update_time", "NULL"},
        {"source_process", "NULL"},
        {"sub_index", "NULL"},
        {"icon", "NULL"},
        {"execute_param", "NULL"},
        {"revision", "NULL"},
    };
    std::string sql = "SELECT ";
    for (const auto& [name, literal] : kBase) {
      if (sql.size() > 7) sql += ", ";
      sql += (name == column ? std::string(value) : literal) + " AS " + name;
    }
    auto statement = store.connection.prepare(sql);
    EXPECT_TRUE(statement.has_value()) << statement.error().to_string();
    EXPECT_TRUE(*statement->step());
    return read_favor_row(*statement, clock());
  }
};

TEST_F(FavorRowTest, DamagedContentIsReadLeniently) {
  auto favor = read_with("file_paths", "'not json'");
  ASSERT_TRUE(favor.has_value()) << favor.error().to_string();
  EXPECT_THAT(favor->file_paths, IsEmpty());
  EXPECT_EQ(favor->source_process_name, "");
  EXPECT_EQ(favor->icon, "");
  EXPECT_EQ(favor->execute_param, "");
  EXPECT_EQ(favor->sub_index, 0);
  EXPECT_EQ(favor->update_time, favor->create_time);

  EXPECT_THAT(read_with("children", "'[1,2]'")->children, IsEmpty());
  EXPECT_EQ(read_with("kind", "'NoSuchKind'")->kind, ClipKind::TextClipItem);
  EXPECT_EQ(read_with("kind", "'richtext'")->kind, ClipKind::HtmlClipItem);
  EXPECT_TRUE(read_with("is_folder", "2")->is_folder);
  EXPECT_EQ(read_with("create_time", "-1")->create_time, (UtcDateTime{-1, 999'000'000}));
  EXPECT_EQ(read_with("create_time", "9223372036854775807")->create_time, clock().now_utc());
  EXPECT_EQ(read_with("update_time", "42")->update_time, UtcDateTime::from_unix_ms(42));
  EXPECT_EQ(read_with("revision", "'rev'")->storage_revision, "rev");
}

TEST_F(FavorRowTest, WrongColumnTypesFailTheRow) {
  auto null_name = read_with("name", "NULL");
  ASSERT_FALSE(null_name.has_value());
  EXPECT_EQ(null_name.error().to_string(), "sqlite: Invalid column type Null at index: 3, name: name");
  auto text_time = read_with("create_time", "'text'");
  ASSERT_FALSE(text_time.has_value());
  EXPECT_EQ(text_time.error().to_string(), "sqlite: Invalid column type Text at index: 9, name: create_time");
  auto wide = read_with("sub_index", "4294967296");
  ASSERT_FALSE(wide.has_value());
  EXPECT_EQ(wide.error().to_string(), "sqlite: Integer 4294967296 out of range at index 16");
}

}  // namespace
}  // namespace vantrell
