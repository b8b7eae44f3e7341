#include <gtest/gtest.h>

#include "core/records/favorite_drag_undo.h"
#include "core/records/favorite_save_state.h"

namespace vantrell {
namespace {

std::string recent_error(std::string_view text) {
  json::Reader reader(text);
  auto r = favorite_save::read_recent_folders(reader);
  return r ? std::string("(read)") : r.error().message;
}

TEST(RecentFolders, EntriesInBothForms) {
  json::Reader reader(R"([{"id":"a","path":[],"extra":{"x":1}},["b",["Root","Sub"]]] rest)");
  auto folders = favorite_save::read_recent_folders(reader);
  ASSERT_TRUE(folders.has_value()) << folders.error().message;
  ASSERT_EQ(folders->size(), 2u);
  EXPECT_EQ(folders->front(), (favorite_save::RecentFolder{"a", {}}));
  EXPECT_EQ(folders->back(), (favorite_save::RecentFolder{"b", {"Root", "Sub"}}));
  EXPECT_EQ(reader.rest(), " rest");

  EXPECT_EQ(recent_error("[]"), "(read)");
  EXPECT_EQ(recent_error(R"([{"id":"a"}])"), "missing field `path` at line 1 column 11");
  EXPECT_EQ(recent_error(R"([{}])"), "missing field `id` at line 1 column 3");
  EXPECT_EQ(recent_error(R"([{"id":"a","path":[1]}])"), "invalid type: integer `1`, expected a string at line 1 column 20");
  EXPECT_EQ(recent_error(R"([{"id":null,"path":[]}])"), "invalid type: null, expected a string at line 1 column 11");
  EXPECT_EQ(recent_error(R"([{"id":"a","id":"b","path":[]}])"), "duplicate field `id` at line 1 column 15");
  EXPECT_EQ(recent_error(R"([["a"]])"), "invalid length 1, expected struct RecentFolder with 2 elements at line 1 column 6");
  EXPECT_EQ(recent_error(R"([["a",[],1]])"), "trailing characters at line 1 column 10");
  EXPECT_EQ(recent_error(R"(["a"])"), "invalid type: string \"a\", expected struct RecentFolder at line 1 column 4");
  EXPECT_EQ(recent_error("null"), "invalid type: null, expected a sequence at line 1 column 4");
  EXPECT_EQ(recent_error("{}"), "invalid type: map, expected a sequence at line 1 column 1");
  EXPECT_EQ(recent_error("  "), "EOF while parsing a value at line 1 column 2");

  const favorite_save::SaveState state{{{"x", {"A", "B"}}}};
  const std::string text = favorite_save::write_save_state(state);
  EXPECT_EQ(text, "{\n  \"recent\": [\n    {\n      \"id\": \"x\",\n      \"path\": [\n        \"A\",\n        \"B\"\n      ]\n    }\n  ]\n}");
  EXPECT_EQ(favorite_save::read_save_state(text), state);
  EXPECT_EQ(favorite_save::read_save_state("{}"), favorite_save::SaveState{});
}

std::string undo_error(std::string_view text) {
  json::Reader reader(text);
  auto r = favorite_drag::read_drag_undo(reader);
  return r ? std::string("(read)") : r.error().message;
}

TEST(DragUndo, ReadsNullOrTheRecord) {
  json::Reader null_reader(" null ");
  auto none = favorite_drag::read_drag_undo(null_reader);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(undo_error("nul"), "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(undo_error("nil"), "expected ident at line 1 column 2");

  json::Reader five_reader(R"({"id":"u","after_revision":"r2","before":[],"created":["c"],"roots":[],"x":{"y":[1,{}]}})");
  auto five = favorite_drag::read_drag_undo(five_reader);
  ASSERT_TRUE(five.has_value() && five->has_value()) << (five ? "" : five.error().message);
  EXPECT_TRUE((*five)->selected.empty());
  EXPECT_EQ((*five)->created, std::vector<std::string>{"c"});

  EXPECT_TRUE(undo_error(R"({"id":"u","afterRevision":"r","before":[],"created":[],"roots":[]})")
                  .starts_with("missing field `after_revision`"));
  EXPECT_TRUE(undo_error(R"({"after_revision":"r","before":[],"created":[]})").starts_with("missing field `id`"));
  EXPECT_TRUE(undo_error(R"({"roots":[],"roots":[]})").starts_with("duplicate field `roots`"));
  EXPECT_TRUE(undo_error(R"({"created":[1]})").starts_with("invalid type: integer `1`, expected a string"));
  EXPECT_EQ(undo_error(R"(["u","r",[],[],[]])"), "(read)");
  EXPECT_TRUE(undo_error(R"(["u","r",[],[]])").starts_with("invalid length 4, expected struct Undo with 6 elements"));
  EXPECT_TRUE(undo_error(R"(["u","r",[],[],[],[],[]])").starts_with("trailing characters"));
  EXPECT_TRUE(undo_error("5").starts_with("invalid type: integer `5`, expected struct Undo"));
  EXPECT_TRUE(undo_error(R"({"before":[{"id":"f"}]})").starts_with("missing field `isFolder`"));

  FavorRecord before;
  before.id = "f";
  before.name = "n";
  before.create_time = {1'700'000'000, 0};
  before.update_time = {1'700'000'001, 0};
  const favorite_drag::Undo undo{"u", "r2", {before}, {"c"}, {"root"}, {}};
  const std::string text = favorite_drag::drag_undo_to_json(undo);
  EXPECT_TRUE(text.starts_with(R"({"id":"u","after_revision":"r2","before":[{"id":"f","parentId":null,)"));
  EXPECT_TRUE(text.ends_with(R"(],"created":["c"],"roots":["root"],"selected":[]})"));
  json::Reader reader(text);
  auto back = favorite_drag::read_drag_undo(reader);
  ASSERT_TRUE(back.has_value() && back->has_value());
  EXPECT_EQ(**back, undo);
}

}  // namespace
}  // namespace vantrell
