#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/store/document_json.h"
#include "core/store/store_connection.h"
#include "core/store/store_test_support.h"

// A `userdata.db` of the earlier edition, made the way that edition lays it
// out: document tables with row tokens, a usage table, and a write gate whose
// triggers refuse every write to a document table while the gate is closed.
// The second connection plays the earlier edition running beside the store.
namespace vantrell::testing {

// A history document: `Id`, the item, the common members, and members this
// program does not know.
inline std::string history_document(std::string_view id, std::string_view text, std::string_view create_time,
                                    bool pinned = false) {
  return std::string(R"({"Id":")") + std::string(id) + R"(","Legacy":{"keep":[1,2]},"Item":{"ObjType":1,"Text":")" +
         std::string(text) + R"(","Font":"Song"},"CreateTime":")" + std::string(create_time) +
         R"(","IsTop":)" + (pinned ? "true" : "false") + R"(,"SourceProcessName":"notepad.exe","Trailer":"end"})";
}

// The revision of a document row without a row token.
inline std::optional<std::string> document_revision_of_data(std::string_view data) {
  return document_revision(data, std::nullopt);
}

class EarlierEditionTest : public StoreTest {
 protected:
  // The earlier edition's own connection on the file.
  SqlConnection& earlier() {
    if (!earlier_) {
      fs().create_directory_all("C:\\Data");
      auto connection = SqlConnection::open(host_path(kDatabasePath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      EXPECT_TRUE(connection.has_value());
      earlier_ = std::move(*connection);
    }
    return *earlier_;
  }

  void make_earlier_edition_file() {
    const std::string token = ", RowToken TEXT";
    std::string sql;
    for (std::string_view table : {"clip_item", "favor_item"}) {
      sql += "CREATE TABLE \"" + std::string(table) +
             "\" (Id NVARCHAR(255) PRIMARY KEY NOT NULL, Data TEXT, ObjectType NVARCHAR(100), CreatedTime "
             "DATETIME NOT NULL, UpdateTime DATETIME NOT NULL" +
             token + ");";
    }
    sql += "CREATE TABLE UsageInfo (Id TEXT PRIMARY KEY NOT NULL, Data TEXT, ObjectType TEXT, CreatedTime DATETIME "
           "NOT NULL, UpdateTime DATETIME NOT NULL" +
           token + ");";
    {
      sql += "CREATE TABLE __clip_versioned_write_gate (TableName TEXT PRIMARY KEY, Permit INTEGER NOT NULL);"
             "INSERT INTO __clip_versioned_write_gate VALUES ('clip_item', 0), ('favor_item', 0);";
      for (std::string_view table : {"clip_item", "favor_item"}) {
        for (std::string_view operation : {"INSERT", "UPDATE", "DELETE"}) {
          sql += "CREATE TRIGGER earlier_gate_" + std::string(table) + "_" + std::string(operation) + " BEFORE " +
                 std::string(operation) + " ON \"" + std::string(table) +
                 "\" WHEN (SELECT Permit FROM __clip_versioned_write_gate WHERE TableName='" + std::string(table) +
                 "') IS NOT 1 BEGIN SELECT RAISE(ABORT,'write gate closed'); END;";
        }
      }
    }
    ASSERT_TRUE(earlier().execute_batch(sql).has_value());
  }

  // A write of the earlier edition: its gate opened around the statement.
  void earlier_write(std::string_view sql, std::initializer_list<SqlParam> params = {}) {
    ASSERT_TRUE(earlier().execute_batch("UPDATE __clip_versioned_write_gate SET Permit=1").has_value());
    auto done = earlier().execute(sql, params);
    ASSERT_TRUE(done.has_value()) << done.error().to_string();
    ASSERT_TRUE(earlier().execute_batch("UPDATE __clip_versioned_write_gate SET Permit=0").has_value());
  }

  void add_document(std::string_view table, std::string_view id, std::string_view data) {
    const std::string sql = "INSERT INTO \"" + std::string(table) +
                            "\" (Id, Data, CreatedTime, UpdateTime, RowToken) VALUES (?1, ?2, '2024-03-10 12:00:00', "
                            "'2024-03-10 12:00:00', lower(hex(randomblob(16))))";
    earlier_write(sql, {id, data});
  }

  std::optional<std::string> document_data(std::string_view table, std::string_view id) {
    auto statement = earlier().prepare("SELECT Data FROM \"" + std::string(table) + "\" WHERE Id=?1");
    EXPECT_TRUE(statement.has_value());
    EXPECT_TRUE(statement->bind({id}).has_value());
    if (!*statement->step()) return std::nullopt;
    return std::string(statement->raw_text(0).value_or(""));
  }

  std::optional<std::string> document_token(std::string_view table, std::string_view id) {
    auto statement = earlier().prepare("SELECT RowToken FROM \"" + std::string(table) + "\" WHERE Id=?1");
    EXPECT_TRUE(statement.has_value());
    EXPECT_TRUE(statement->bind({id}).has_value());
    if (!*statement->step()) return std::nullopt;
    return statement->optional_text(0).value_or(std::nullopt);
  }

  std::int64_t gate_permits() {
    return *earlier().query_int64("SELECT sum(Permit) FROM __clip_versioned_write_gate");
  }

  // Opens the store and builds its projection.
  HistoryStore open_built() {
    HistoryStore store = open();
    auto built = build_history_projection(store);
    EXPECT_TRUE(built.has_value()) << built.error().to_string();
    return store;
  }

 private:
  std::optional<SqlConnection> earlier_;
};

}  // namespace vantrell::testing
