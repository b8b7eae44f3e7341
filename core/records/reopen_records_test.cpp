#include "core/records/reopen_records.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"

namespace vantrell {
namespace {

constexpr std::string_view kRule = R"({"path":"C:\\x","includeChildren":true,"revision":"r1"})";

std::string record_error(std::string_view text) {
  auto r = read_reopen_undo_record(text);
  return r ? std::string("(read)") : r.error().message;
}

TEST(ReopenUndoRecord, ObjectAndArrayForms) {
  auto no_rule = read_reopen_undo_record(R"({"token":"t","entries":[{"path":"C:\\a","recordedAt":-5,"windowHandle":1},["C:\\a",-5]],"createdAt":1})");
  ASSERT_TRUE(no_rule.has_value()) << no_rule.error().message;
  EXPECT_FALSE(no_rule->rule.has_value());
  ASSERT_EQ(no_rule->entries.size(), 2u);
  EXPECT_EQ(no_rule->entries[0], no_rule->entries[1]);
  EXPECT_EQ(no_rule->entries[0], (ReopenHistoryEntry{"C:\\a", -5}));
  EXPECT_EQ(read_reopen_undo_record(R"({"token":"t","entries":[],"rule":null})"), (ReopenUndoRecord{"t", {}, {}}));

  EXPECT_EQ(record_error(R"({"token":"t","entries":[]} x)"), "trailing characters at line 1 column 28");
  EXPECT_EQ(record_error(R"({"entries":[]})"), "missing field `token` at line 1 column 14");
  EXPECT_EQ(record_error(R"({"token":"t"})"), "missing field `entries` at line 1 column 13");
  EXPECT_EQ(record_error(R"({"token":"t","entries":null})"), "invalid type: null, expected a sequence at line 1 column 27");
  EXPECT_EQ(record_error(R"(["t",[]])"), "invalid length 2, expected struct ReopenUndoRecord with 3 elements at line 1 column 8");
  EXPECT_EQ(record_error(R"(["t",[],null])"), "(read)");
  EXPECT_EQ(record_error(R"({"token":"t","entries":["C:\\a"]})"),
            "invalid type: string \"C:\\\\a\", expected struct ReopenHistoryEntry at line 1 column 31");
  EXPECT_EQ(record_error(R"({"token":"t","entries":[{"recordedAt":1}]})"), "missing field `path` at line 1 column 40");
  EXPECT_EQ(record_error(R"({"token":"t","entries":[{"path":"p","recordedAt":1.5}]})"),
            "invalid type: floating point `1.5`, expected i64 at line 1 column 52");
  EXPECT_EQ(record_error(R"({"token":"t","entries":[{"path":"p","recordedAt":"1"}]})"),
            "invalid type: string \"1\", expected i64 at line 1 column 52");
  EXPECT_EQ(record_error(R"({"token":"t","entries":[["p"]]})"),
            "invalid length 1, expected struct ReopenHistoryEntry with 2 elements at line 1 column 29");
  EXPECT_EQ(record_error(R"({"token":"t","entries":[["p",1,2]]})"), "trailing characters at line 1 column 32");

  const ReopenUndoRecord full{"t", {{"p", 1}}, ReopenRuleUndo{{"C:\\x", true, "r1"}, {}}};
  const std::string text = write_reopen_undo_record(full);
  EXPECT_EQ(text, R"({"token":"t","entries":[{"path":"p","recordedAt":1}],"rule":{"after":)" + std::string(kRule) + R"(,"before":null}})");
  EXPECT_EQ(read_reopen_undo_record(text), full);
}

TEST(ReopenRuleUndo, RuleReader) {
  auto read = [](std::string text) {
    json::Reader reader(text);
    auto r = read_reopen_rule_undo(reader);
    return r ? std::string(r->has_value() ? "(rule)" : "(none)") : r.error().message;
  };
  const std::string rule(kRule);
  EXPECT_EQ(read("null"), "(none)");
  EXPECT_EQ(read("nulx"), "expected ident at line 1 column 4");
  EXPECT_EQ(read(R"({"after":)" + rule + "}"), "(rule)");
  EXPECT_TRUE(read(R"({"before":)" + rule + "}").starts_with("missing field `after`"));
  EXPECT_EQ(read("[" + rule + ",null]"), "(rule)");
  EXPECT_TRUE(read("[" + rule + "]").starts_with("invalid length 1, expected struct ReopenRuleUndo with 2 elements"));
  EXPECT_TRUE(read(R"({"after":)" + rule + R"(,"after":)" + rule + "}").starts_with("duplicate field `after`"));
  EXPECT_EQ(read(R"({"after":)" + rule + R"(,"note":1})"), "(rule)");
  EXPECT_TRUE(read("true").starts_with("invalid type: boolean `true`, expected struct ReopenRuleUndo"));
  EXPECT_TRUE(read(R"({"after":{"path":"p","includeChildren":"true","revision":"r"}})")
                  .starts_with("invalid type: string \"true\", expected a boolean"));
  EXPECT_TRUE(read(R"({"after":{"path":"p","revision":"r"}})").starts_with("missing field `includeChildren`"));
}

TEST(ReopenExclusions, ListWriterAndReceipt) {
  EXPECT_EQ(write_reopen_exclusion_list({}), "[]");
  const ReopenExclusion rule{"C:\\x", true, "r1"};
  EXPECT_EQ(write_reopen_exclusion_list({rule}), "[" + std::string(kRule) + "]");
  EXPECT_EQ(reopen_exclusion_to_json(rule), kRule);
  EXPECT_EQ(read_reopen_exclusion_list(write_reopen_exclusion_list({rule, rule})),
            (std::vector<ReopenExclusion>{rule, rule}));

  auto receipt = [](std::string_view text) { return read_reopen_undo_receipt(*json::json_from_slice(text)); };
  EXPECT_EQ(receipt(R"({"token":"abc","more":1})"), ReopenUndoReceipt{"abc"});
  EXPECT_EQ(receipt(R"(["abc"])"), ReopenUndoReceipt{"abc"});
  EXPECT_EQ(receipt(R"({"token":5})").error().message, "invalid type: integer `5`, expected a string");
  EXPECT_EQ(receipt(R"({"token":null})").error().message, "invalid type: null, expected a string");
  EXPECT_EQ(receipt(R"({})").error().message, "missing field `token`");
  EXPECT_EQ(receipt(R"({"token":"a","token":"a"})").error().message, "duplicate field `token`");
  EXPECT_EQ(receipt("[]").error().message, "invalid length 0, expected struct ReopenUndoReceipt with 1 element");
  EXPECT_EQ(receipt(R"(["a","b"])").error().message, "invalid length 2, expected fewer elements in array");
  EXPECT_EQ(receipt("null").error().message, "invalid type: null, expected struct ReopenUndoReceipt");
  EXPECT_EQ(json::json_to_vec(reopen_undo_receipt_to_value({"abc"})), R"({"token":"abc"})");
}

}  // namespace
}  // namespace vantrell
