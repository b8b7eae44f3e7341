#include "core/storage_core/items/favorite_graph.h"

#include <gtest/gtest.h>

#include "core/storage_core/items/item_layout_test_support.h"

namespace vantrell {
namespace {

class FavoriteGraphTest : public testing::ItemLayoutTest {
 protected:
  SqlConnection db = open_layout_database();

  // A favourite row: kind, owner and child list as stored.
  void add(std::string_view id, std::string_view kind, const char* owner, const char* children) {
    const SqlParam params[] = {id, kind, owner ? SqlParam(std::string_view(owner)) : SqlParam(SqlNull{}),
                               children ? SqlParam(std::string_view(children)) : SqlParam(SqlNull{})};
    auto inserted = db.execute(
        "INSERT INTO items(scope,id,kind,description,payload_version,payload_json,source_extensions_json,dedupe_key,"
        "source_process,created_at,updated_at,sub_index,is_pinned,revision,owner_parent_id,children_json) "
        "VALUES('favorite',?1,?2,'',1,'{}','{}','','','2024-01-01T00:00:00.000000000Z',"
        "'2024-01-01T00:00:00.000000000Z',0,0,'core2:x',?3,?4)",
        params);
    ASSERT_TRUE(inserted.has_value()) << inserted.error().message;
  }
};

TEST_F(FavoriteGraphTest, Cases) {
  struct Row {
    const char* id;
    const char* kind;
    const char* owner;
    const char* children;
  };
  struct Case {
    std::vector<Row> rows;
    std::string_view error;  // empty: consistent
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"a", "text", nullptr, nullptr}, {"b", "folder", nullptr, nullptr}}, ""},
      {{{"f", "folder", nullptr, R"(["f"])"}}, "Invalid favorite child reference."},
      {{{"f", "folder", "f", nullptr}}, "Favorite effective graph contains a cycle."},
      {{{"f", "folder", nullptr, R"(["x","x"])"}, {"x", "text", nullptr, nullptr}},
       "Invalid favorite child reference."},
      {{{"f", "folder", nullptr, R"(["gone"])"}}, "Invalid favorite child reference."},
      {{{"a", "folder", nullptr, R"(["b"])"}, {"b", "folder", "a", R"(["a"])"}},
       "Favorite effective graph contains a cycle."},
      {{{"a", "folder", nullptr, R"(["b"])"}, {"b", "folder", nullptr, R"(["a"])"}},
       "Favorite effective graph contains a cycle."},
      {{{"a", "folder", nullptr, nullptr}, {"b", "folder", nullptr, R"(["x"])"}, {"x", "text", "a", nullptr}}, ""},
      {{{"x", "text", "gone", R"(["x"])"}}, "Missing favorite owner."},
      {{{"t", "text", nullptr, nullptr}, {"x", "text", "t", nullptr}}, "Favorite owner is not a folder."},
      {{{"t", "text", nullptr, R"(["u"])"}, {"u", "text", nullptr, nullptr}}, ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(db.execute_batch("DELETE FROM items").has_value());
    for (const Row& row : cases[i].rows) add(row.id, row.kind, row.owner, row.children);
    auto checked = validate_favorite_graph(db);
    EXPECT_EQ(checked ? std::string() : checked.error().message, cases[i].error) << "case " << i;
  }
}

}  // namespace
}  // namespace vantrell
