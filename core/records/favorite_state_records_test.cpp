#include <gtest/gtest.h>

#include "core/records/favorite_drag_state.h"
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

TEST(DragState, ReceiptsAndUndo) {
  auto empty = favorite_drag::drag_state_from_json(R"( {"receipts":[]} )");
  ASSERT_TRUE(empty.has_value()) << empty.error().message;
  EXPECT_TRUE(empty->receipts.empty());
  EXPECT_FALSE(empty->undo.has_value());
  EXPECT_EQ(favorite_drag::drag_state_to_json(*empty), R"({"receipts":[],"undo":null})");

  const std::string stored =
      R"({"receipts":[{"operation_id":"op1","request_hash":"h","result":{"b":1.50,"a":[null]}}],)"
      R"("undo":{"id":"u","after_revision":"r","before":[],"created":[],"roots":["x"],"selected":[]}})";
  auto state = favorite_drag::drag_state_from_json(stored);
  ASSERT_TRUE(state.has_value()) << state.error().message;
  ASSERT_TRUE(state->undo.has_value());
  EXPECT_EQ(state->undo->roots, std::vector<std::string>{"x"});
  EXPECT_EQ(favorite_drag::drag_state_to_json(*state), stored);
  EXPECT_EQ(favorite_drag::receipt_to_json(state->receipts.front()),
            R"({"operation_id":"op1","request_hash":"h","result":{"b":1.50,"a":[null]}})");

  const struct {
    std::string_view text;
    std::string_view error_start;
  } cases[] = {
      {R"({"undo":null})", "missing field `receipts`"},
      {R"([[]])", "(read)"},
      {R"([])", "invalid length 0, expected struct DragState with 2 elements"},
      {R"({"receipts":[{"operation_id":"a","request_hash":"h"}]})", "missing field `result`"},
      {R"({"receipts":[["a","h"]]})", "invalid length 2, expected struct Receipt with 3 elements"},
      {R"({"receipts":[["a","h",null,1]]})", "trailing characters"},
      {R"({"receipts":[],"receipts":[]})", "duplicate field `receipts`"},
      {R"({"receipts":[]} x)", "trailing characters"},
  };
  for (const auto& c : cases) {
    auto r = favorite_drag::drag_state_from_json(c.text);
    const std::string got = r ? std::string("(read)") : r.error().message;
    EXPECT_TRUE(got.starts_with(c.error_start)) << c.text << "\n" << got;
  }
  auto null_result = favorite_drag::receipt_from_json(R"(["a","h",null])");
  ASSERT_TRUE(null_result.has_value());
  EXPECT_TRUE(null_result->result.is_null());
}

TEST(DragState, ReceiptListKeepsTheNewest128) {
  favorite_drag::DragState state;
  for (int i = 0; i < 130; ++i) favorite_drag::push_receipt(state, "op" + std::to_string(i), "h", json::Value(i));
  ASSERT_EQ(state.receipts.size(), favorite_drag::kMaxDragReceipts);
  EXPECT_EQ(state.receipts.front().operation_id, "op2");
  EXPECT_EQ(state.receipts.back().operation_id, "op129");
}

TEST(DragState, RootJournal) {
  auto journal = favorite_drag::root_journal_from_json(R"({"operation_id":"op","before":["a","b"],"after":["b","a"],"x":1})");
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(*journal, (favorite_drag::RootJournal{"op", {"a", "b"}, {"b", "a"}}));
  EXPECT_EQ(json::to_text_pretty(*journal),
            "{\n  \"operation_id\": \"op\",\n  \"before\": [\n    \"a\",\n    \"b\"\n  ],\n  \"after\": [\n    \"b\",\n    \"a\"\n  ]\n}");
  EXPECT_TRUE(favorite_drag::root_journal_from_json(R"({"operation_id":"op","before":[]})")
                  .error()
                  .message.starts_with("missing field `after`"));
}

}  // namespace
}  // namespace vantrell
