// The store on a database of the earlier edition: the documents stay the
// stored truth, edits write them back member-preserving, and another
// program's commits are never written over.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/earlier_edition/read_document.h"
#include "core/json/json_reader.h"
#include "core/store/document_mode.h"
#include "core/store/document_store_fixture.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/legacy_tables.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::history_document;
using testing::ids_of;

std::vector<std::string> member_keys(const json::Value& value) {
  std::vector<std::string> keys;
  for (const json::Member& member : value.as_object()->members()) keys.push_back(member.key);
  return keys;
}

}  // namespace

void PrintTo(const DocumentIssue& issue, std::ostream* out) {
  *out << issue.table << "/" << issue.id << "/" << issue.reason;
}

namespace {

class DocumentStoreTest : public testing::EarlierEditionTest {
 protected:
  void SetUp() override {
    make_earlier_edition_file();
    add_document("clip_item", "old", history_document("old", "first words", "2024-03-10T08:00:00Z"));
    add_document("clip_item", "pin", history_document("pin", "pinned words", "2024-03-09T08:00:00Z", true));
    add_document("clip_item", "new", history_document("new", "latest words", "2024-03-11T08:00:00Z"));
  }
};

TEST_F(DocumentStoreTest, EditedDocumentKeepsWhatTheEarlierEditionWrote) {
  HistoryStore store = open_built();
  ASSERT_TRUE(is_document_mode(store));
  EXPECT_EQ(*store.image_folder, "C:\\Data\\Image");

  auto listed = load_history_records(store);
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  EXPECT_THAT(ids_of(*listed), ElementsAre("pin", "new", "old"));
  EXPECT_EQ(listed->back().body_text, "first words");
  ASSERT_TRUE(listed->back().storage_revision.has_value());

  const std::string token_before = *document_token("clip_item", "old");
  ClipRecord edited = listed->back();
  edited.body_text = "changed words";
  edited.is_top = true;
  auto updated = update_clip_record(store, edited);
  ASSERT_TRUE(updated.has_value()) << updated.error().to_string();

  // The earlier edition reads its document back: same members in the same
  // order, the unknown ones untouched, the edit in place, and a fresh token.
  const json::Value before = *json::json_from_slice(history_document("old", "first words", "2024-03-10T08:00:00Z"));
  const json::Value after = *json::json_from_slice(*document_data("clip_item", "old"));
  std::vector<std::string> kept_order = member_keys(after);
  ASSERT_GE(kept_order.size(), member_keys(before).size());
  kept_order.resize(member_keys(before).size());  // new members only ever come last
  EXPECT_EQ(kept_order, member_keys(before));
  EXPECT_EQ(member_keys(*after.find("Item")).front(), "ObjType");
  EXPECT_EQ(*after.find("Legacy"), *before.find("Legacy"));
  EXPECT_EQ(*after.find("Trailer")->as_string(), "end");
  EXPECT_EQ(*after.find("Item")->find("Font")->as_string(), "Song");
  EXPECT_EQ(*after.find("IsTop")->as_bool(), true);
  auto reread = read_clip_document("old", after);
  ASSERT_TRUE(reread.has_value()) << reread.error().message;
  EXPECT_EQ(reread->body_text, "changed words");
  const std::optional<std::string> token_after = document_token("clip_item", "old");
  ASSERT_TRUE(token_after.has_value());
  EXPECT_NE(*token_after, token_before);
  EXPECT_EQ(token_after->size(), 32u);
  EXPECT_EQ(gate_permits(), 0);

  // The store follows the new token: the record it hands out carries the new
  // revision, and a second edit passes the write-back's check.
  auto current = get_clip_record(store, "old");
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->body_text, "changed words");
  EXPECT_NE(current->storage_revision, edited.storage_revision);
  current->title = "titled";
  ASSERT_TRUE(update_clip_record(store, *current).has_value());
  EXPECT_EQ(*json::json_from_slice(*document_data("clip_item", "old"))->find("Title")->as_string(), "titled");
  EXPECT_THAT(ids_of(*load_history_records(store)), ElementsAre("old", "pin", "new"));
}

TEST_F(DocumentStoreTest, InsertedAndDeletedRecordsReachTheDocuments) {
  HistoryStore store = open_built();
  ClipRecord record = testing::text_record("fresh", 1'710'300'000'000);
  ASSERT_TRUE(insert_clip_record(store, record).has_value());
  auto written = read_clip_document("fresh", *json::json_from_slice(*document_data("clip_item", "fresh")));
  ASSERT_TRUE(written.has_value()) << written.error().message;
  EXPECT_EQ(written->body_text, record.body_text);
  EXPECT_TRUE(document_token("clip_item", "fresh").has_value());

  ASSERT_TRUE(delete_clip_record_checked(store, "new").has_value());
  EXPECT_EQ(document_data("clip_item", "new"), std::nullopt);
  EXPECT_EQ(*count_stored_history_rows(store), 3);
  EXPECT_EQ(gate_permits(), 0);
}

TEST_F(DocumentStoreTest, OutsideCommitRefusesTheNextWriteAndRefreshesTheNextRead) {
  HistoryStore store = open_built();
  earlier_write("UPDATE clip_item SET Data=?2, RowToken='outside' WHERE Id=?1",
                {"old", history_document("old", "rewritten outside", "2024-03-10T08:00:00Z")});

  auto refused = kv_set(store, "key", "value");
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().has_code("WRITE_CONFLICT"));
  EXPECT_EQ(refused.error().to_string(), "sqlite: WRITE_CONFLICT:数据已由其他程序修改，请刷新后重试。");

  auto read = get_clip_record(store, "old");
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(read->body_text, "rewritten outside");
  EXPECT_TRUE(kv_set(store, "key", "value").has_value());
  EXPECT_EQ(*kv_get(store, "key"), "value");
}

TEST_F(DocumentStoreTest, StaleRevisionIsRefusedBeforeWriting) {
  HistoryStore store = open_built();
  ClipRecord seen = *get_clip_record(store, "old");
  earlier_write("UPDATE clip_item SET RowToken='outside' WHERE Id='old'");
  (void)load_history_records(store);  // refreshed: the write check passes

  seen.body_text = "lost edit";
  auto refused = update_clip_record(store, seen);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "数据已由其他程序修改，请重新读取后保存。");
  seen.storage_revision.reset();
  EXPECT_EQ(update_clip_record(store, seen).error().message, "旧库条目缺少原始修订信息，请重新读取后保存。");
  EXPECT_THAT(*document_data("clip_item", "old"), HasSubstr("first words"));
}

TEST_F(DocumentStoreTest, WriteBackRefusesADocumentChangedUnderTheCache) {
  HistoryStore store = open_built();
  // The earlier edition rewrites a document; before the store has read again,
  // a statement that reaches the cache row directly must not write over it.
  earlier_write("UPDATE clip_item SET Data=replace(Data,'first','outside') WHERE Id='old'");
  auto aborted = store.connection.execute(
      store_sql(store, "UPDATE clip_item SET title='x' WHERE id='old'"));
  ASSERT_FALSE(aborted.has_value());
  EXPECT_THAT(aborted.error().message, HasSubstr("original data changed; refresh and retry"));
  EXPECT_THAT(*document_data("clip_item", "old"), HasSubstr("outside words"));
  EXPECT_EQ(*store.connection.query_int64("SELECT count(*) FROM korv.vantrell_cache_clip_item WHERE title IS NULL"), 3);
}

TEST_F(DocumentStoreTest, WriteBackRefusesADocumentWhoseTokenAloneChanged) {
  HistoryStore store = open_built();
  // Same Data, new row token: another program saved the document again.
  earlier_write("UPDATE clip_item SET RowToken='outside' WHERE Id='old'");
  for (std::string_view sql : {"UPDATE clip_item SET title='x' WHERE id='old'", "DELETE FROM clip_item WHERE id='old'"}) {
    SCOPED_TRACE(sql);
    auto aborted = store.connection.execute(store_sql(store, sql));
    ASSERT_FALSE(aborted.has_value());
    EXPECT_THAT(aborted.error().message, HasSubstr("original data changed; refresh and retry"));
  }
  EXPECT_EQ(*document_token("clip_item", "old"), "outside");
  EXPECT_THAT(*document_data("clip_item", "old"), HasSubstr("first words"));

  // Once the store has read the new token, the same statement goes through.
  ASSERT_TRUE(load_history_records(store).has_value());
  ASSERT_TRUE(store.connection.execute(store_sql(store, "UPDATE clip_item SET title='x' WHERE id='old'")).has_value());
  EXPECT_NE(*document_token("clip_item", "old"), "outside");
}

TEST_F(DocumentStoreTest, UndecodableDocumentMakesTheStoreReadOnly) {
  add_document("clip_item", "bad", "{not json");
  add_document("UsageInfo", "clip_item_x", R"({"Id":"clip_item_x"})");
  earlier_write("INSERT INTO clip_item (Id, Data, CreatedTime, UpdateTime) VALUES (x'07', '{}', 'x', 'x')");
  HistoryStore store = open_built();

  auto report = list_document_errors(store);
  ASSERT_TRUE(report.has_value());
  EXPECT_TRUE(report->read_only);
  EXPECT_EQ(report->isolated_rows, 3);
  EXPECT_THAT(report->issues,
              ElementsAre(DocumentIssue{"UsageInfo", "clip_item_x", "INVALID_USAGE_DOCUMENT"},
                          DocumentIssue{"clip_item", "<invalid Id #5>", "INVALID_ID_CELL"},
                          DocumentIssue{"clip_item", "bad", "INVALID_HISTORY_DOCUMENT"}));
  EXPECT_EQ(json::json_to_vec(document_recovery_report_to_value(*report)).substr(0, 35),
            R"({"readOnly":true,"isolatedRows":3,")");

  // Reads go on; every write is refused, and the second line inside SQLite
  // refuses a statement that bypasses the store's check.
  EXPECT_THAT(ids_of(*load_history_records(store)), ElementsAre("pin", "new", "old"));
  auto refused = insert_clip_record(store, testing::text_record("n", 1));
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().has_code("DATABASE_RECOVERY_READ_ONLY"));
  EXPECT_EQ(kv_set(store, "k", "v").error().message, kRecoveryReadOnlyMessage);
  auto bypass = store.connection.execute("INSERT INTO vantrell_kv(key,value) VALUES('k','v')");
  ASSERT_FALSE(bypass.has_value());
  EXPECT_THAT(bypass.error().message, HasSubstr("DATABASE_RECOVERY_READ_ONLY"));
  EXPECT_EQ(*document_data("clip_item", "bad"), "{not json");

  // Once the documents are repaired, the next read lifts the protection.
  earlier_write("UPDATE clip_item SET Data=?1 WHERE Id='bad'",
                {history_document("bad", "mended", "2024-01-01T00:00:00Z")});
  earlier_write("DELETE FROM clip_item WHERE Id=x'07'");
  earlier_write("DELETE FROM UsageInfo");
  EXPECT_FALSE(list_document_errors(store)->read_only);
  EXPECT_TRUE(kv_set(store, "k", "v").has_value());
}

TEST_F(DocumentStoreTest, IncrementalRefreshNumbersNonTextIdsAmongTheChangedRows) {
  HistoryStore store = open_built();
  // Only the rows that differ from the cache are read again, so the
  // placeholder counts those rows, not the whole table.
  earlier_write("INSERT INTO clip_item (Id, Data, CreatedTime, UpdateTime) VALUES (x'07', '{}', 'x', 'x')");
  auto report = list_document_errors(store);
  ASSERT_TRUE(report.has_value());
  EXPECT_THAT(report->issues, ElementsAre(DocumentIssue{"clip_item", "<invalid Id #1>", "INVALID_ID_CELL"}));

  earlier_write("UPDATE clip_item SET Data=replace(Data,'first','second') WHERE Id='old'");
  report = list_document_errors(store);
  ASSERT_TRUE(report.has_value());
  EXPECT_THAT(report->issues, ElementsAre(DocumentIssue{"clip_item", "<invalid Id #2>", "INVALID_ID_CELL"}));
}

TEST_F(DocumentStoreTest, IncrementalRefreshFollowsEveryKindOfOutsideChange) {
  HistoryStore store = open_built();
  const std::int64_t loaded_version = store.last_data_version;
  earlier_write("UPDATE clip_item SET Data=replace(Data,'first','second') WHERE Id='old'");  // token kept
  earlier_write("UPDATE clip_item SET Data=replace(Data,'false','true'), RowToken='t2' WHERE Id='new'");
  earlier_write("DELETE FROM clip_item WHERE Id='pin'");
  add_document("clip_item", "added", history_document("added", "added words", "2024-03-12T08:00:00Z"));

  auto listed = load_history_records(store);
  ASSERT_TRUE(listed.has_value());
  EXPECT_THAT(ids_of(*listed), ElementsAre("new", "added", "old"));
  EXPECT_EQ(listed->back().body_text, "second words");
  EXPECT_TRUE(listed->front().is_top);
  EXPECT_NE(store.last_data_version, loaded_version);

  // A token changed alone is a new revision as well.
  const std::optional<std::string> revision = listed->back().storage_revision;
  earlier_write("UPDATE clip_item SET RowToken='t3' WHERE Id='old'");
  EXPECT_NE(get_clip_record(store, "old")->storage_revision, revision);
}

TEST_F(DocumentStoreTest, RefreshFollowsRowsTheStoreWroteAndRowsThatMoved) {
  HistoryStore store = open_built();
  ASSERT_TRUE(insert_clip_record(store, testing::text_record("mine", 1'710'300'000'000)).has_value());
  const std::string new_data = *document_data("clip_item", "new");
  const std::string new_token = *document_token("clip_item", "new");
  ASSERT_TRUE(delete_clip_record_checked(store, "new").has_value());
  // The earlier edition deletes what the store inserted, puts back exactly
  // what the store deleted, and moves a document to a new row.
  earlier_write("DELETE FROM clip_item WHERE Id='mine'");
  earlier_write("INSERT INTO clip_item (Id, Data, CreatedTime, UpdateTime, RowToken) VALUES ('new', ?1, 'x', 'x', ?2)",
                {new_data, new_token});
  const std::string old_data = *document_data("clip_item", "old");
  earlier_write("DELETE FROM clip_item WHERE Id='old'");
  earlier_write("INSERT INTO clip_item (Id, Data, CreatedTime, UpdateTime) VALUES ('old', ?1, 'x', 'x')", {old_data});

  auto listed = load_history_records(store);
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  EXPECT_THAT(ids_of(*listed), ElementsAre("pin", "new", "old"));
  EXPECT_EQ(*store.connection.query_int64("SELECT count(*) FROM korv.vantrell_cache_clip_item"), 3);
  EXPECT_EQ(get_clip_record(store, "old")->storage_revision, testing::document_revision_of_data(old_data));
}

TEST_F(DocumentStoreTest, FailedRefreshLeavesTheProjectionAsItWas) {
  HistoryStore store = open_built();
  const std::int64_t loaded_version = store.last_data_version;
  ASSERT_TRUE(store.connection
                  .execute_batch("CREATE TEMP TRIGGER refuse_boom BEFORE INSERT ON korv.vantrell_cache_clip_item "
                                 "WHEN NEW.id='boom' BEGIN SELECT RAISE(ABORT,'boom refused'); END;")
                  .has_value());
  earlier_write("UPDATE clip_item SET Data=replace(Data,'first','second') WHERE Id='old'");
  add_document("clip_item", "boom", history_document("boom", "boom", "2024-03-12T08:00:00Z"));
  add_document("clip_item", "bad", "[");

  auto failed = load_history_records(store);
  ASSERT_FALSE(failed.has_value());
  EXPECT_THAT(failed.error().message, HasSubstr("boom refused"));
  EXPECT_EQ(store.last_data_version, loaded_version);
  EXPECT_FALSE(store.loading->load());
  EXPECT_EQ(*store.connection.query_int64("SELECT count(*) FROM korv.vantrell_document_errors"), 0);
  EXPECT_EQ(*store.connection.query_int64(
                "SELECT count(*) FROM korv.vantrell_cache_clip_item WHERE body_text='first words'"),
            1);

  ASSERT_TRUE(store.connection.execute_batch("DROP TRIGGER refuse_boom").has_value());
  auto listed = load_history_records(store);
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  EXPECT_THAT(ids_of(*listed), ElementsAre("pin", "boom", "new", "old"));
  EXPECT_EQ(list_document_errors(store)->isolated_rows, 1);
}

TEST_F(DocumentStoreTest, NothingWorksUntilTheProjectionIsBuilt) {
  HistoryStore store = open();
  EXPECT_EQ(load_history_records(store).error().to_string(), "sqlite: 剪贴板历史尚未加载完成。");
  EXPECT_EQ(kv_set(store, "k", "v").error().message, "剪贴板历史尚未加载完成。");
  EXPECT_EQ(begin_checked_transaction(store).error().message, "剪贴板历史尚未加载完成。");
  EXPECT_EQ(*count_stored_history_rows(store), 3);
  EXPECT_TRUE(read_store_data_version(store).has_value());
  ASSERT_TRUE(build_history_projection(store).has_value());
  EXPECT_EQ(load_history_records(store)->size(), 3u);
  // A second build only refreshes.
  EXPECT_TRUE(build_history_projection(store).has_value());
}

TEST_F(DocumentStoreTest, FailedBuildLeavesTheStoreClosedWithItsReason) {
  HistoryStore store = open();
  ASSERT_TRUE(store.connection
                  .execute_batch("CREATE TEMP TRIGGER refuse_all BEFORE INSERT ON korv.vantrell_cache_clip_item "
                                 "BEGIN SELECT RAISE(ABORT,'no room'); END;")
                  .has_value());
  auto built = build_history_projection(store);
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error().message, "no room");
  EXPECT_EQ(load_history_records(store).error().message, "剪贴板历史加载失败：sqlite: no room");
  EXPECT_EQ(kv_set(store, "k", "v").error().message, "剪贴板历史加载失败：sqlite: no room");
  EXPECT_FALSE(store.loaded);
  EXPECT_FALSE(store.loading->load());
}

TEST_F(DocumentStoreTest, TransactionSnapshotNewerThanTheProjectionIsAConflict) {
  HistoryStore store = open_built();
  earlier_write("UPDATE clip_item SET RowToken='outside' WHERE Id='old'");
  {
    auto transaction = SqlTransaction::begin(store.connection, "BEGIN DEFERRED");
    ASSERT_TRUE(transaction.has_value());
    auto snapshot = check_transaction_snapshot(store);
    ASSERT_FALSE(snapshot.has_value());
    EXPECT_EQ(snapshot.error().message, "WRITE_CONFLICT:数据在开始事务前已由其他程序修改，请刷新后重试。");
    // Inside a transaction reads compare nothing and rebuild nothing.
    EXPECT_TRUE(refresh_projection_if_changed(store).has_value());
  }
  EXPECT_TRUE(store.connection.is_autocommit());
  // A checked transaction refreshes first and then begins.
  auto transaction = begin_checked_transaction(store);
  ASSERT_TRUE(transaction.has_value()) << transaction.error().to_string();
  EXPECT_TRUE(transaction->commit().has_value());
}

class DocumentOpenTest : public testing::EarlierEditionTest {};

TEST_F(DocumentOpenTest, TableWithoutRowidsIsRefreshedAllTheSame) {
  ASSERT_TRUE(earlier()
                  .execute_batch("CREATE TABLE clip_item (Id TEXT PRIMARY KEY NOT NULL, Data TEXT) WITHOUT ROWID;"
                                 "INSERT INTO clip_item VALUES ('a', '" +
                                 history_document("a", "only", "2024-01-01T00:00:00Z") + "')")
                  .has_value());
  HistoryStore store = open_built();
  ASSERT_TRUE(earlier()
                  .execute("UPDATE clip_item SET Data=replace(Data,'only','changed') WHERE Id='a'")
                  .has_value());
  EXPECT_EQ(load_history_records(store)->front().body_text, "changed");
  ASSERT_TRUE(earlier().execute("DELETE FROM clip_item").has_value());
  EXPECT_TRUE(load_history_records(store)->empty());
}

TEST_F(DocumentOpenTest, MissingDocumentTablesAreCreated) {
  ASSERT_TRUE(earlier()
                  .execute_batch("CREATE TABLE clip_item (Id TEXT PRIMARY KEY NOT NULL, Data TEXT);"
                                 "INSERT INTO clip_item VALUES ('a', '" +
                                 history_document("a", "only", "2024-01-01T00:00:00Z") + "')")
                  .has_value());
  HistoryStore store = open_built();
  EXPECT_THAT(*table_columns(earlier(), "favor_item"),
              ElementsAre("Id", "Data", "ObjectType", "CreatedTime", "UpdateTime"));
  EXPECT_THAT(*table_columns(earlier(), "UsageInfo"),
              ElementsAre("Id", "Data", "ObjectType", "CreatedTime", "UpdateTime"));
  EXPECT_THAT(*table_columns(earlier(), "vantrell_kv"), ElementsAre("key", "value"));
  EXPECT_EQ(load_history_records(store)->front().body_text, "only");
  // A table without row tokens and without a write gate is written all the same.
  ClipRecord record = *get_clip_record(store, "a");
  record.body_text = "edited";
  ASSERT_TRUE(update_clip_record(store, record).has_value());
  EXPECT_THAT(*document_data("clip_item", "a"), HasSubstr("edited"));
}

}  // namespace
}  // namespace vantrell
