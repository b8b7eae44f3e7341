#include "core/store/reopen_legacy_import.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "core/store/document_store_fixture.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

constexpr std::int64_t kJan2024 = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
constexpr std::int64_t kFeb2024 = 1'706'745'600'000;  // 2024-02-01T00:00:00Z
constexpr std::int64_t kMar2024 = 1'709'251'200'000;  // 2024-03-01T00:00:00Z

TEST(LegacyReopenRow, UsableDocuments) {
  struct Case {
    std::string_view id;
    std::optional<std::string> data;
    std::optional<std::string> column;
    std::optional<LegacyReopenRow> row;
  };
  const std::optional<LegacyReopenRow> rejected;
  const Case cases[] = {
      {"a", R"({"Id":"a","Path":"  C:\\Work  ","UpdateTime":"2024-01-01T00:00:00Z"})", std::nullopt,
       LegacyReopenRow{"C:\\Work", kJan2024}},
      {"a", R"({"PATH":"x","updatetime":"no time"})", "2024-03-01T00:00:00Z", LegacyReopenRow{"x", kMar2024}},
      {"a", R"({"Path":"x","UpdateTime":"1970-01-01T00:00:00Z"})", "also no time", LegacyReopenRow{"x", std::nullopt}},
      {"a", R"({"Path":"x"})", std::nullopt, LegacyReopenRow{"x", std::nullopt}},
      {" ", R"({"Path":"x"})", std::nullopt, rejected},
      {"a", std::nullopt, std::nullopt, rejected},
      {"a", "not json", std::nullopt, rejected},
      {"a", "[]", std::nullopt, rejected},
      {"a", R"({"Id":"a","id":"a","Path":"x"})", std::nullopt, rejected},
      {"a", R"({"Id":5,"Path":"x"})", std::nullopt, rejected},
      {"a", R"({"Id":"b","Path":"x"})", std::nullopt, rejected},
      {"a", R"({"Path":"x","path":"y"})", std::nullopt, rejected},
      {"a", R"({})", std::nullopt, rejected},
      {"a", R"({"Path":1})", std::nullopt, rejected},
      {"a", R"({"Path":" \u3000 "})", std::nullopt, rejected},
      {"a", R"({"Path":"x","UpdateTime":"a","UPDATETIME":"b"})", std::nullopt, rejected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_legacy_reopen_row(c.id, c.data, c.column), c.row) << c.data.value_or("NULL");
  }
}

TEST(LegacyImportState, StoredForm) {
  const LegacyImportState state{false, {"a", "b"}, 3, 1};
  EXPECT_EQ(write_legacy_import_state(state),
            R"({"complete":false,"processedIds":["a","b"],"imported":3,"malformed":1})");
  EXPECT_EQ(*read_legacy_import_state(R"([false,["a","b"],3,1])"), state);
  EXPECT_FALSE(read_legacy_import_state(R"({"complete":true,"processedIds":[],"imported":0})").has_value());
  EXPECT_FALSE(
      read_legacy_import_state(R"({"complete":true,"complete":true,"processedIds":[],"imported":0,"malformed":0})")
          .has_value());
}

class ReopenLegacyImportTest : public testing::EarlierEditionTest {
 protected:
  void SetUp() override {
    make_earlier_edition_file();
    store = open_built();
  }

  void legacy_table() {
    ASSERT_TRUE(earlier()
                    .execute_batch("CREATE TABLE explorer_record (Id TEXT PRIMARY KEY NOT NULL, Data TEXT, "
                                   "UpdateTime DATETIME)")
                    .has_value());
  }
  void legacy(std::string_view id, std::optional<std::string_view> data, std::optional<std::string_view> time = {}) {
    const SqlParam params[] = {id, data ? SqlParam(*data) : SqlParam(SqlNull{}),
                               time ? SqlParam(*time) : SqlParam(SqlNull{})};
    ASSERT_TRUE(earlier().execute("INSERT OR REPLACE INTO explorer_record VALUES(?1,?2,?3)", params).has_value());
  }
  std::string state() { return kv_get(store, kReopenLegacyImportKey)->value_or("<none>"); }
  std::vector<ReopenHistoryEntry> history() { return *list_explorer_records(store); }
  std::string import() {
    auto imported = import_legacy_reopen_history(store);
    return imported ? "ok" : imported.error().to_string();
  }
  // A pass that fails while it writes `path`, as if the program stopped there.
  void interrupt_at(std::string_view path) {
    ASSERT_TRUE(store.connection
                    .execute_batch("CREATE TEMP TRIGGER interrupt BEFORE INSERT ON main.vantrell_explorer_record WHEN "
                                   "NEW.path='" +
                                   std::string(path) + "' BEGIN SELECT RAISE(ABORT,'interrupted'); END;")
                    .has_value());
  }
  void resume() { ASSERT_TRUE(store.connection.execute_batch("DROP TRIGGER temp.interrupt").has_value()); }

  HistoryStore store;
};

class ReopenImportAtOpenTest : public testing::EarlierEditionTest {};

TEST_F(ReopenImportAtOpenTest, BuildingTheProjectionImports) {
  make_earlier_edition_file();
  ASSERT_TRUE(earlier()
                  .execute_batch("CREATE TABLE explorer_record (Id TEXT PRIMARY KEY NOT NULL, Data TEXT);"
                                 "INSERT INTO explorer_record VALUES('1','{\"Path\":\"C:\\\\At Open\"}')")
                  .has_value());
  HistoryStore store = open_built();
  EXPECT_EQ(*list_explorer_records(store), (std::vector<ReopenHistoryEntry>{{"C:\\At Open", 0}}));
}

class RelationalReopenImportTest : public testing::StoreTest {};

TEST_F(RelationalReopenImportTest, ReturnsAtOnce) {
  HistoryStore relational = open();
  EXPECT_TRUE(import_legacy_reopen_history(relational).has_value());
  EXPECT_EQ(*kv_get(relational, kReopenLegacyImportKey), std::nullopt);
}

TEST_F(ReopenLegacyImportTest, FilesWithoutTheTableOrWithAnEmptyOne) {
  EXPECT_EQ(import(), "ok");
  EXPECT_EQ(state(), "<none>");
  legacy_table();
  EXPECT_EQ(import(), "ok");
  EXPECT_EQ(state(), R"({"complete":true,"processedIds":[],"imported":0,"malformed":0})");
  legacy("late", R"({"Path":"C:\\Late"})");
  EXPECT_EQ(import(), "ok");  // complete: one key-value read, nothing more
  EXPECT_TRUE(history().empty());
}

TEST_F(ReopenLegacyImportTest, DocumentsAreMergedByFolderAndRetriedUntilAllAreUsable) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  log::add_sink(sink);
  ASSERT_TRUE(execute_in_writer_scope(store, "INSERT INTO explorer_record(path,update_time) VALUES('E:\\Recent',?1)",
                                      {std::int64_t{9'000'000'000'000}})
                  .has_value());
  ASSERT_TRUE(kv_set(store, kReopenExclusionsKey, R"([{"path":"C:\\Excluded","includeChildren":true,"revision":"r"}])")
                  .has_value());
  legacy_table();
  legacy("a", R"({"Id":"a","Path":"  C:\\Work  ","UpdateTime":"2024-01-01T00:00:00Z"})");
  legacy("b", R"({"Path":"c:/work/","UpdateTime":"2024-02-01T00:00:00Z"})");
  legacy("c", R"({"Path":"C:\\Excluded\\Sub"})");
  legacy("d", R"({"Path":"D:\\NoTime"})");
  legacy("e", R"({"Id":"other","Path":"E:\\Bad"})");
  legacy("f", R"({"Path":"e:\\recent","UpdateTime":"2024-01-01T00:00:00Z"})");
  legacy("h", R"({"Path":"H:\\Column"})", "2024-03-01T00:00:00Z");

  EXPECT_EQ(import(), "ok");
  EXPECT_EQ(
      history(),
      (std::vector<ReopenHistoryEntry>{
          {"E:\\Recent", 9'000'000'000'000}, {"H:\\Column", kMar2024}, {"C:\\Work", kFeb2024}, {"D:\\NoTime", 0}}));
  const std::string incomplete =
      R"({"complete":false,"processedIds":["a","b","c","d","f","h"],"imported":4,"malformed":1})";
  EXPECT_EQ(state(), incomplete);
  EXPECT_EQ(import(), "ok");  // the bad document again: nothing changes, nothing is written
  EXPECT_EQ(state(), incomplete);

  legacy("e", R"({"Id":"e","Path":"E:\\Fixed"})");
  EXPECT_EQ(import(), "ok");
  EXPECT_EQ(state(), R"({"complete":true,"processedIds":["a","b","c","d","e","f","h"],"imported":5,"malformed":0})");
  EXPECT_EQ(history().size(), 5u);

  std::vector<std::string> warnings = sink->last_formatted();
  std::erase_if(warnings,
                [](const std::string& line) { return line.find("legacy Explorer history") == std::string::npos; });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("malformed_rows=1"), std::string::npos) << warnings[0];
}

TEST_F(ReopenLegacyImportTest, AnInterruptedPassLeavesNothingAndTheNextOneResumes) {
  legacy_table();
  legacy("1", R"({"Path":"C:\\One"})");
  legacy("2", R"({"Path":"C:\\Two"})");
  legacy("m", R"({"Path":5})");
  ASSERT_EQ(import(), "ok");
  const std::string after_first = state();
  ASSERT_EQ(after_first, R"({"complete":false,"processedIds":["1","2"],"imported":2,"malformed":1})");

  legacy("m", R"({"Path":"C:\\Mended"})");
  legacy("3", R"({"Path":"C:\\Three"})");
  legacy("4", R"({"Path":"C:\\Four"})");
  for (std::string_view stop : {"C:\\Three", "C:\\Four", "C:\\Mended"}) {
    interrupt_at(stop);
    EXPECT_TRUE(import().starts_with("sqlite: interrupted")) << stop;
    resume();
    EXPECT_EQ(state(), after_first) << stop;
    EXPECT_EQ(history().size(), 2u) << stop;
  }
  // Interrupted while it stores its progress: the rows of the pass go too.
  ASSERT_TRUE(store.connection
                  .execute_batch("CREATE TEMP TRIGGER interrupt BEFORE INSERT ON main.vantrell_kv WHEN "
                                 "NEW.key='vantrell.reopen.legacy-import.v1' BEGIN SELECT RAISE(ABORT,'interrupted'); "
                                 "END;")
                  .has_value());
  EXPECT_TRUE(import().starts_with("sqlite: interrupted"));
  resume();
  EXPECT_EQ(state(), after_first);
  EXPECT_EQ(history().size(), 2u);

  EXPECT_EQ(import(), "ok");
  EXPECT_EQ(state(), R"({"complete":true,"processedIds":["1","2","3","4","m"],"imported":5,"malformed":0})");
  EXPECT_EQ(*list_reopen_paths(store),
            (std::vector<std::string>{"C:\\Four", "C:\\Mended", "C:\\One", "C:\\Three", "C:\\Two"}));
}

TEST_F(ReopenLegacyImportTest, UnrecognisedTablesAndStatesAreRefused) {
  ASSERT_TRUE(earlier().execute_batch("CREATE TABLE explorer_record (Data TEXT, UpdateTime DATETIME)").has_value());
  EXPECT_EQ(import(), "sqlite: 旧重开历史表格式无法识别，未导入或改写原表。");
  EXPECT_EQ(state(), "<none>");
  ASSERT_TRUE(kv_set(store, kReopenLegacyImportKey, R"({"complete":true})").has_value());
  EXPECT_TRUE(import().starts_with("json: ")) << import();
  EXPECT_TRUE(list_reopen_paths(store).error().to_string().starts_with("json: "));
}

}  // namespace
}  // namespace vantrell
