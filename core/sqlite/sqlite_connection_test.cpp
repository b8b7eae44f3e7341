#include "core/sqlite/sqlite_connection.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

SqlConnection open_memory() {
  auto connection = SqlConnection::open(":memory:", kSqlOpenReadWrite | kSqlOpenCreate);
  EXPECT_TRUE(connection) << connection.error().message;
  return std::move(*connection);
}

TEST(SqlRows, YieldsEveryRowWithTypedReadsAndEndsWhenDone) {
  SqlConnection connection = open_memory();
  ASSERT_TRUE(connection.execute_batch("CREATE TABLE t(k TEXT, v INTEGER); INSERT INTO t VALUES('a', 1), ('b', NULL)"));
  auto statement = connection.prepare("SELECT k, v FROM t ORDER BY k");
  ASSERT_TRUE(statement);
  std::vector<std::string> seen;
  for (auto row : statement->rows()) {
    ASSERT_TRUE(row) << row.error().message;
    auto value = row->optional_int64(1);
    ASSERT_TRUE(value);
    seen.push_back(*row->text(0) + "=" + (*value ? std::to_string(**value) : "null"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "b=null"}));

  // Bound again, the statement runs again; an empty result gives no row.
  ASSERT_TRUE(statement->bind({}));
  int again = 0;
  for (auto row : statement->rows()) again += row ? 1 : 0;
  EXPECT_EQ(again, 2);
  auto none = connection.prepare("SELECT k FROM t WHERE 0");
  ASSERT_TRUE(none);
  for (auto row : none->rows()) ADD_FAILURE() << "unexpected row";
}

TEST(SqlRows, AFailingStepIsYieldedOnceAndEndsTheRows) {
  SqlConnection connection = open_memory();
  // abs() of the smallest integer overflows on the second row.
  auto statement = connection.prepare("SELECT abs(value) FROM (SELECT 1 AS value UNION ALL SELECT -9223372036854775808)");
  ASSERT_TRUE(statement);
  std::vector<std::string> seen;
  for (auto row : statement->rows()) seen.push_back(row ? std::to_string(*row->int64(0)) : row.error().message);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "integer overflow"}));
}

TEST(SqlFunctions, ReadArgumentsReturnValuesAndRaiseErrors) {
  SqlConnection connection = open_memory();
  ASSERT_TRUE(connection.create_function("twice", 1, SqlFunctionPurity::Deterministic,
                                         [](const SqlArguments& arguments) -> Result<SqlFunctionValue> {
                                           auto text = arguments.optional_text(0);
                                           if (!text) return fail(text.error());
                                           if (!*text) return SqlNull{};
                                           return std::string(**text) + std::string(**text);
                                         }));
  ASSERT_TRUE(connection.create_function("plus_one", 1, SqlFunctionPurity::Varying,
                                         [](const SqlArguments& arguments) -> Result<SqlFunctionValue> {
                                           auto value = arguments.int64(0);
                                           if (!value) return fail(value.error());
                                           if (*value < 0) throw std::runtime_error("negative");
                                           return *value + 1;
                                         }));
  auto read = [&](std::string_view sql) -> std::string {
    auto statement = connection.prepare(sql);
    if (!statement) return "prepare: " + statement.error().message;
    for (auto row : statement->rows()) {
      if (!row) return row.error().message;
      if (row->is_null(0)) return "null";
      if (row->column_type(0) == SqlType::Integer) return std::to_string(*row->int64(0));
      return *row->text(0);
    }
    return "no row";
  };
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"SELECT twice('ab')", "abab"},
      {"SELECT twice(NULL)", "null"},
      {"SELECT twice(1)", "Invalid function parameter type Integer at index 0"},
      {"SELECT twice(CAST(x'ff' AS TEXT))", "Conversion error from type Text at index: 0, invalid UTF-8"},
      {"SELECT plus_one(41)", "42"},
      {"SELECT plus_one('41')", "Invalid function parameter type Text at index 0"},
      {"SELECT plus_one(-1)", "negative"},
      {"SELECT plus_one(1, 2)", "prepare: wrong number of arguments to function plus_one()"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(read(sql), expected) << sql;
}

TEST(SqlConnection, UpdateHookSeesEveryChangedRowUntilRemoved) {
  SqlConnection connection = open_memory();
  ASSERT_TRUE(connection.execute_batch("CREATE TABLE t(k TEXT)"));
  std::vector<std::string> changes;
  connection.set_update_hook([&](std::string_view database, std::string_view table, std::int64_t rowid) {
    changes.push_back(std::string(database) + "." + std::string(table) + "#" + std::to_string(rowid));
  });
  ASSERT_TRUE(connection.execute_batch("INSERT INTO t VALUES('a'), ('b'); DELETE FROM t WHERE k = 'a'"));
  connection.set_update_hook({});
  ASSERT_TRUE(connection.execute_batch("INSERT INTO t VALUES('c')"));
  EXPECT_EQ(changes, (std::vector<std::string>{"main.t#1", "main.t#2", "main.t#1"}));
}

TEST(SqlConnection, ReportsTheLastFailuresCodeAndPosition) {
  SqlConnection connection = open_memory();
  EXPECT_FALSE(connection.prepare("SELECT 1 FROM WHERE"));
  EXPECT_GE(connection.last_error_offset(), 0);
  EXPECT_FALSE(connection.prepare("SELECT * FROM missing"));
  EXPECT_EQ(connection.last_extended_code(), 1);
}

}  // namespace
}  // namespace vantrell
