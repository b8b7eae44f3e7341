// Every store operation in document mode: it must run on the projection and
// the store's own tables, and reach the earlier edition's documents only
// through the write-back triggers (or, for a copied favourite, through the
// one direct document update that inherits the source document).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "core/base/text.h"
#include "core/earlier_edition/read_document.h"
#include "core/json/json_reader.h"
#include "core/store/document_json.h"
#include "core/store/document_mode.h"
#include "core/store/document_store_fixture.h"
#include "core/store/favorites_store.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/process_icons.h"
#include "core/store/projection_triggers.h"
#include "core/store/store_kv.h"
#include "core/store/usage_store.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::history_document;
using testing::ids_of;

constexpr std::string_view kFolderDocument =
    R"({"Id":"folder","Title":"Folder","Item":{"ObjType":100},"CreateTime":"2024-03-01T00:00:00Z",)"
    R"("Children":["fav"],"Color":"red"})";
constexpr std::string_view kFavoriteDocument =
    R"({"Id":"fav","ParentId":"folder","Title":"Fav","Item":{"ObjType":1,"Text":"saved"},)"
    R"("CreateTime":"2024-03-02T00:00:00Z","Pad":0})";

// Writes to the earlier edition's document tables that no trigger made.
class DocumentWriteGuard {
 public:
  explicit DocumentWriteGuard(SqlConnection& connection) : connection_(connection) {
    sqlite3_set_authorizer(connection_.raw(), &DocumentWriteGuard::authorize, this);
  }
  ~DocumentWriteGuard() { sqlite3_set_authorizer(connection_.raw(), nullptr, nullptr); }

  std::set<std::string> direct_writes;

 private:
  static int authorize(void* self, int action, const char* table, const char* column, const char* database,
                       const char* trigger) {
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE) return SQLITE_OK;
    if (database == nullptr || std::string_view(database) != "main" || trigger != nullptr) return SQLITE_OK;
    const std::string name = text::ascii_lower(table == nullptr ? "" : table);
    if (name != "clip_item" && name != "favor_item" && name != "usageinfo") return SQLITE_OK;
    static_cast<DocumentWriteGuard*>(self)->direct_writes.insert(name + "." + (column == nullptr ? "" : column));
    return SQLITE_OK;
  }
  SqlConnection& connection_;
};

class DocumentOperationsTest : public testing::EarlierEditionTest {
 protected:
  void SetUp() override {
    make_earlier_edition_file();
    add_document("clip_item", "a", history_document("a", "alpha", "2024-03-10T08:00:00Z"));
    add_document("clip_item", "b", history_document("b", "beta", "2024-03-11T08:00:00Z", true));
    add_document("favor_item", "folder", kFolderDocument);
    add_document("favor_item", "fav", kFavoriteDocument);
    add_document("UsageInfo", "clip_item_a",
                 R"({"Id":"clip_item_a","LastUseTime":"2024-03-12T00:00:00Z","UsageCount":4,"Note":"x"})");
  }

  std::string document_revision_of(std::string_view id) {
    const std::optional<std::string> token = document_token("favor_item", id);
    return document_revision(*document_data("favor_item", id),
                             token ? std::optional<std::string_view>(*token) : std::nullopt);
  }
};

TEST_F(DocumentOperationsTest, EveryStoreOperationRunsOnTheProjection) {
  HistoryStore store = open_built();
  DocumentWriteGuard guard(store.connection);
  const auto ok = [](const auto& result) {
    EXPECT_TRUE(result.has_value()) << result.error().to_string();
    return result.has_value();
  };

  // History reads.
  ok(get_clip_record(store, "a"));
  EXPECT_EQ(get_clip_record(store, "a")->usage_count, 4);
  EXPECT_THAT(ids_of(*latest_clip_records(store)), ElementsAre("b", "a"));
  EXPECT_THAT(ids_of(*load_history_records(store)), ElementsAre("b", "a"));
  HistoryIndexFilter filter{true, [](ClipKind, bool, std::optional<std::string_view> text) {
                              return text && text->find("alp") != std::string_view::npos;
                            }};
  auto index = query_history_index(store, filter);
  ASSERT_TRUE(ok(index));
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ(index->front().usage_count, 4);
  const std::vector<std::string> ids = {"a", "b", "missing"};
  EXPECT_EQ(load_clip_records_by_ids(store, ids)->size(), 2u);
  EXPECT_EQ(history_window_records(store, 3)->size(), 2u);
  EXPECT_EQ(*count_history_items(store), (HistoryCounts{1, 1}));

  // History writes.
  ok(insert_clip_record(store, testing::text_record("c", 1'710'400'000'000)));
  ok(insert_clip_records(store, {testing::text_record("d", 1'710'500'000'000)}));
  ClipRecord edited = *get_clip_record(store, "a");
  edited.body_text = "alpha two";
  ok(update_clip_record(store, edited));
  ok(record_usage(store, clip_usage_key("a")));
  EXPECT_EQ(read_usage(store, clip_usage_key("a"))->count, 5);
  ok(record_usage(store, clip_usage_key("c")));
  auto trimmed = trim_history(store, 2);
  ASSERT_TRUE(ok(trimmed));
  EXPECT_THAT(*trimmed, ElementsAre("a"));
  ok(delete_clip_record_checked(store, "c"));
  const std::vector<std::string> doomed = {"d"};
  EXPECT_EQ(*delete_clip_records(store, doomed), 1u);

  // Favourites.
  EXPECT_EQ(list_favor_items(store)->size(), 2u);
  EXPECT_THAT(get_favor_item(store, "folder")->children, ElementsAre("fav"));
  const FavorRecord added = testing::favor_record("fav2", std::string("folder"), false);
  const std::vector<FavorRecord> additions = {added};
  ok(add_favor_items(store, additions, 0));
  EXPECT_THAT(get_favor_item(store, "folder")->children, ElementsAre("fav2", "fav"));
  FavorRecord renamed = *get_favor_item(store, "fav");
  renamed.name = "Renamed";
  ok(update_favor_item(store, renamed));
  const std::vector<std::string> removed = {"fav2"};
  EXPECT_THAT(*delete_favor_subtree(store, removed), ElementsAre("fav2"));

  // Small tables.
  ok(kv_set(store, "k", "v"));
  EXPECT_EQ(*kv_get(store, "k"), "v");
  ASSERT_TRUE(fs().create_directory_all("C:\\Tools").has_value());
  ASSERT_TRUE(fs().write_file("C:\\Tools\\app.exe", "MZ").has_value());
  ok(remember_process_icon_path(store, "app.exe", "C:\\Tools\\app.exe"));
  EXPECT_EQ(*process_icon_path(store, "app.exe"), "C:\\Tools\\app.exe");

  EXPECT_THAT(guard.direct_writes, IsEmpty());

  // What the earlier edition sees now.
  EXPECT_EQ(document_data("clip_item", "a"), std::nullopt);
  EXPECT_EQ(document_data("clip_item", "c"), std::nullopt);
  EXPECT_THAT(*document_data("clip_item", "b"), HasSubstr("beta"));
  EXPECT_THAT(*document_data("favor_item", "fav"), HasSubstr(R"("Title":"Renamed")"));
  EXPECT_THAT(*document_data("favor_item", "fav"), HasSubstr(R"("Pad":0)"));
  EXPECT_THAT(*document_data("favor_item", "folder"), HasSubstr(R"("Children":["fav"])"));
  EXPECT_THAT(*document_data("favor_item", "folder"), HasSubstr(R"("Color":"red")"));
  EXPECT_EQ(document_data("favor_item", "fav2"), std::nullopt);
  EXPECT_THAT(*document_data("UsageInfo", "clip_item_a"), HasSubstr(R"("UsageCount":5,"Note":"x")"));
  EXPECT_THAT(*document_data("UsageInfo", "clip_item_c"), HasSubstr(R"("UsageCount":1)"));
  EXPECT_EQ(gate_permits(), 0);
}

TEST_F(DocumentOperationsTest, CopiedFavouriteInheritsTheSourceDocument) {
  HistoryStore store = open_built();
  const ClipRecord source = *get_clip_record(store, "b");
  FavorRecord copy = testing::favor_record("copy", std::string("folder"), false);
  copy.name = "Copy of beta";
  copy.body_text = source.body_text;
  {
    DocumentWriteGuard guard(store.connection);
    auto saved = favorite_clip_record(store, copy, "clip_item", "b", source.storage_revision);
    ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
    // The one direct document write: the inherited document of the copy.
    EXPECT_THAT(guard.direct_writes, ElementsAre("favor_item.Data", "favor_item.RowToken"));
  }
  const json::Value document = *json::json_from_slice(*document_data("favor_item", "copy"));
  EXPECT_EQ(*document.find("Id")->as_string(), "copy");
  EXPECT_EQ(*document.find("Title")->as_string(), "Copy of beta");
  EXPECT_EQ(*document.find("Legacy"), *json::json_from_slice(R"({"keep":[1,2]})"));
  EXPECT_EQ(*document.find("Item")->find("Font")->as_string(), "Song");
  EXPECT_EQ(gate_permits(), 0);
  EXPECT_THAT(get_favor_item(store, "folder")->children, ElementsAre("fav", "copy"));

  // The cache row follows the inherited document, so the copy can be edited.
  FavorRecord stored = *get_favor_item(store, "copy");
  EXPECT_EQ(stored.storage_revision, document_revision_of("copy"));
  stored.name = "Edited copy";
  ASSERT_TRUE(update_favor_item(store, stored).has_value());
  EXPECT_THAT(*document_data("favor_item", "copy"), HasSubstr("Edited copy"));

  // A source the client read at another revision is refused.
  FavorRecord second = testing::favor_record("copy2", std::string("folder"), false);
  EXPECT_EQ(favorite_clip_record(store, second, "clip_item", "b", std::string("stale")).error().message,
            "数据已由其他程序修改，请重新读取后保存。");
  EXPECT_EQ(document_data("favor_item", "copy2"), std::nullopt);
  EXPECT_EQ(inherit_source_document(store, "kv", "b", second).error().message, "Invalid drag document source");
}

TEST_F(DocumentOperationsTest, CopyKeepsTheSpellingOfTheSourceIdMember) {
  add_document("favor_item", "upper",
               R"({"Title":"Upper","ID":"upper","Item":{"ObjType":1,"Text":"x"},"CreateTime":"2024-03-02T00:00:00Z"})");
  HistoryStore store = open_built();
  const FavorRecord source = *get_favor_item(store, "upper");
  FavorRecord copy = testing::favor_record("copy", std::nullopt, false);
  ASSERT_TRUE(favorite_clip_record(store, copy, "favor_item", "upper", source.storage_revision).has_value());
  const json::Value document = *json::json_from_slice(*document_data("favor_item", "copy"));
  EXPECT_EQ(document.as_object()->members()[1].key, "ID");
  EXPECT_EQ(*document.find("ID")->as_string(), "copy");
  EXPECT_EQ(document.find("Id"), nullptr);
}

TEST(ProjectionTriggersTest, TriggersFollowTheDocumentTableShape) {
  const std::string bare = write_back_triggers_sql("favor_item", DocumentTableShape{});
  EXPECT_THAT(bare, ::testing::Not(HasSubstr("RowToken")));
  EXPECT_THAT(bare, ::testing::Not(HasSubstr("__clip_versioned_write_gate")));
  EXPECT_THAT(bare, HasSubstr("INSERT INTO \"favor_item\" (Id,Data) VALUES(NEW.id,vantrell_document('favor_item',"
                              "json_object('parent_id',NEW.parent_id,"));
  const std::string full = write_back_triggers_sql(
      "clip_item", DocumentTableShape{.created_time = true, .update_time = true, .object_type = true, .row_token = true,
                                      .write_gate = true});
  EXPECT_THAT(full, HasSubstr("(Id,Data,CreatedTime,UpdateTime,ObjectType,RowToken)"));
  EXPECT_THAT(full, HasSubstr("WHERE Id=OLD.id AND Data IS OLD.legacy_data AND RowToken IS OLD.legacy_token;"));
  EXPECT_THAT(full, HasSubstr("UPDATE __clip_versioned_write_gate SET Permit=1 WHERE TableName='clip_item';"));
  EXPECT_THAT(full, HasSubstr(", extra_json=json_set(extra_json,'$.storageRevision',"));
  EXPECT_EQ(recovery_trigger_targets().size() * 3, 42u);
}

}  // namespace
}  // namespace vantrell
