#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text_actions/run_text_action.h"
#include "core/text_actions/text_action_edits.h"
#include "core/text_actions/text_action_list.h"
#include "core/text_actions/text_action_preview.h"
#include "core/text_actions/text_action_rules.h"
#include "core/text_actions/text_action_versions.h"

namespace vantrell::text_actions {
namespace {

json::Value J(std::string_view text) { return *json::json_from_slice(text); }
std::string S(const json::Value& value) { return json::json_to_vec(value); }
std::string text_of(const json::Value& object, std::string_view key) { return *object.find(key)->as_string(); }

TEST(TextActionRulesTest, KindsPositionsAndDefaults) {
  EXPECT_EQ(resolve_text_action_kind(nullptr), TextActionKind::SingleReplace);
  const json::Value five = J("5");
  const json::Value three = J("3");
  const json::Value name = J(R"("tovraskACTION")");
  const json::Value spaced = J(R"(" Pair")");
  EXPECT_EQ(resolve_text_action_kind(&five), TextActionKind::TovraskAction);
  EXPECT_EQ(resolve_text_action_kind(&name), TextActionKind::TovraskAction);
  EXPECT_EQ(resolve_text_action_kind(&three), TextActionKind::SingleReplace);
  EXPECT_EQ(resolve_text_action_kind(&spaced), TextActionKind::SingleReplace);
  EXPECT_FALSE(strict_text_action_kind(J(R"({"Type":" Pair"})")));
  EXPECT_FALSE(strict_text_action_kind(J(R"({"Type":3})")));
  EXPECT_EQ(strict_text_action_kind(J(R"({"type":"send"})")), TextActionKind::Send);

  EXPECT_EQ(S(default_text_action_data(TextActionKind::SingleReplace)),
            R"({"ObjType":2,"Pattern":"","ReplaceMent":"","EscapePattern":false,"EscapeReplaceMent":true,)"
            R"("UseRegex":false,"Options":0})");
  EXPECT_EQ(S(default_text_action_data(TextActionKind::ZExpression)), R"({"ObjType":4,"Expresstion":"$={text}"})");

  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  for (const Case& c : {Case{"+2", 2}, Case{" 2 ", 2}, Case{"0", 0}, Case{"-0", std::nullopt}, Case{"2a", std::nullopt},
                        Case{"", std::nullopt}, Case{"+", std::nullopt}, Case{"18446744073709551616", std::nullopt},
                        Case{"18446744073709551615", 18446744073709551615ull}}) {
    EXPECT_EQ(parse_position_text(c.text), c.value) << c.text;
  }
  const TextActionList rules = {J(R"({"Title":"a"})"), J(R"({"Title":"b"})")};
  EXPECT_EQ(find_text_action(rules, " +1"), &rules[1]);
  EXPECT_EQ(find_text_action(rules, "2"), nullptr);
}

TEST(TextActionListTest, ItemsSummariesAndTitles) {
  struct Case {
    const char* rule;
    const char* summary;
    bool need_input;
    const char* menu_title;
  };
  const Case cases[] = {
      {R"({})", "单次替换", true, "单次替换"},
      {R"({"Type":"Internal","Data":{"Type":"ZipJson"}})", "压缩Json", true, "压缩Json"},
      {R"({"Type":"Internal","Data":{"Type":"zipjson"}})", "zipjson", true, "zipjson"},
      {R"({"Type":"Internal"})", "去除空行", true, "去除空行"},
      {R"({"Type":"Pair","Data":{"Prefix":"["}})", "[…", true, "[…"},
      {R"({"Type":"ZExpression","Data":{"Expresstion":"fixed"}})", "表达式", false, "表达式"},
      {R"({"Type":"ZExpression"})", "表达式", true, "表达式"},
      {R"({"Type":"ZExpression","Data":{"Expression":"{list}"}})", "表达式", true, "表达式"},
      {R"({"Type":"Send","Data":{"Text":""}})", "", false, "文本操作"},
      {R"({"Type":"Send","Data":{"Text":5}})", "发送文本", false, "发送文本"},
      {R"({"Title":"","Description":"first\r\nsecond"})", "单次替换", true, "first"},
      {R"({"title":"Mine","Tips":"t"})", "单次替换", true, "Mine"},
  };
  for (const Case& c : cases) {
    const json::Value rule = J(c.rule);
    const json::Value item = text_action_list_item(rule, "7");
    EXPECT_EQ(text_of(item, "summary"), c.summary) << c.rule;
    EXPECT_EQ(*item.find("needInput")->as_bool(), c.need_input) << c.rule;
    EXPECT_EQ(text_action_menu_title(rule), c.menu_title) << c.rule;
  }
  const json::Value item = text_action_list_item(
      J(R"({"Title":" t ","Type":"pair","Simulate":true,"SimulateDelay":-3,"Common":"yes","common":true})"), "4");
  EXPECT_TRUE(S(item).starts_with(
      R"({"id":"4","title":" t ","description":"","type":"Pair","typeLabel":"对符（前后缀）","simulate":true,)"
      R"("simulateDelay":-3,"group":"","summary":"…","needInput":true,"common":false,"ruleToken":"sha256:)"))
      << S(item);
  EXPECT_FALSE(*item.find("common")->as_bool());  // Common is there and no boolean
  EXPECT_EQ(S(*item.find("data")), R"({"ObjType":6,"Prefix":"","Suffix":"","MultiLines":false,"Trim":false})");

  const json::Value list = build_text_action_list({});
  EXPECT_EQ(list.find("types")->as_array()->size(), 6u);
  EXPECT_FALSE(*list.find("types")->as_array()->back().find("needInput")->as_bool());
  EXPECT_EQ(S(*list.find("regexOptions")),
            R"([{"id":"IgnoreCase","label":"忽略大小写"},{"id":"Multiline","label":"多行模式"},)"
            R"({"id":"Singleline","label":"单行模式"},{"id":"RightToLeft","label":"从右向左"}])");
}

TEST(TextActionListTest, LauncherFilterAndSearch) {
  const TextActionList rules = {
      J(R"({"Title":"Format JSON","Type":"Internal","Data":{"Type":"FormatJson"},"Group":"dev"})"),
      J(R"({"Title":"Hello","Type":"Send","Data":{"Text":"hi"},"Common":true})"),
      J(R"({"Title":"Calc","Type":"ZExpression"})"),
      J(R"({"Title":"Run","Type":5})"),
      J(R"({"Title":"ΣΟΦΟΣ","Type":3})"),
  };
  std::vector<json::Value> items;
  for (std::size_t i = 0; i < rules.size(); ++i) items.push_back(text_action_list_item(rules[i], std::to_string(i)));
  const auto ids = [&](std::string_view category, std::optional<std::string> group, bool common, std::string_view q) {
    std::string out;
    for (const json::Value& item : search_text_actions(items, category, group, common, q)) out += text_of(item, "id");
    return out;
  };
  EXPECT_EQ(ids("all", std::nullopt, false, ""), "01234");
  EXPECT_EQ(ids("insert", std::nullopt, false, ""), "1");
  EXPECT_EQ(ids("external", std::nullopt, false, ""), "23");
  EXPECT_EQ(ids("transform", std::nullopt, false, ""), "04");  // Type 3 has no kind: a transform
  EXPECT_EQ(ids("other", std::nullopt, false, ""), "");
  EXPECT_EQ(ids("all", std::nullopt, true, ""), "1");
  EXPECT_EQ(ids("all", std::string("dev"), false, ""), "0");
  EXPECT_EQ(ids("all", std::string(""), false, ""), "1234");
  EXPECT_EQ(ids("all", std::nullopt, false, "Json  Format"), "0");
  EXPECT_EQ(ids("all", std::nullopt, false, "σοφος"), "4");
  EXPECT_EQ(search_words("Json  Format"), (std::vector<std::string>{"json", "format"}));
}

TEST(TextActionVersionsTest, TokensAndLookups) {
  const std::string token = text_action_version_token(J(R"({"b":1,"a":{"y":1,"x":2},"Common":true})"));
  EXPECT_EQ(token, text_action_version_token(J(R"({"a":{"x":2,"y":1},"b":1,"common":false})")));
  EXPECT_NE(text_action_version_token(J(R"({"Data":{"Options":1}})")),
            text_action_version_token(J(R"({"Data":{"Options":1.0}})")));
  EXPECT_EQ(text_action_version_token(J(R"({"t":"\u0041"})")), text_action_version_token(J(R"({"t":"A"})")));
  ASSERT_EQ(token.size(), 7u + 64u);
  EXPECT_TRUE(token.starts_with("sha256:"));
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef", 7), std::string::npos);

  const std::uint8_t language = swap_ui_language(kUiLanguageChinese);
  EXPECT_EQ(read_expected_rule_token(J(R"({"expectedRuleToken":"   "})")).error(),
            "缺少有效的文本操作版本，请刷新列表。");
  EXPECT_EQ(read_expected_rule_token(J(R"({"expectedRuleToken":5})")).error(), "缺少有效的文本操作版本，请刷新列表。");
  EXPECT_FALSE(*read_expected_rule_token(J(R"({})")));
  const TextActionList rules = {J(R"({"a":1})"), J(R"({"a":2})")};
  const std::string second = text_action_version_token(rules[1]);
  EXPECT_EQ(find_rule_by_version(rules, " +1 ", second), 1u);
  EXPECT_EQ(find_rule_by_version(rules, "1", second + " ").error(), "文本操作已发生变化，请刷新列表后重试。");
  EXPECT_EQ(find_rule_by_version(rules, "1", "").error(), "文本操作已发生变化，请刷新列表后重试。");
  for (const char* position : {"-1", "1a", "+", "", "2"}) {
    EXPECT_EQ(find_rule_by_version(rules, position, second).error(), "文本操作已删除或位置已变化，请刷新列表。")
        << position;
  }
  swap_ui_language(kUiLanguageEnglish);
  EXPECT_EQ(find_rule_by_version(rules, "1", "x").error(), "The text action has changed. Refresh the list and try again.");
  swap_ui_language(language);
}

TEST(TextActionEditsTest, UpsertBuildsTheRule) {
  TextActionList rules;
  auto added = upsert_text_action(
      rules, J(R"({"type":" pair ","data":{"Prefix":"[","Other":1,"ObjType":9},"title":" T ","simulateDelay":250})"));
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(text_of(*added, "id"), "0");
  EXPECT_EQ(S(rules[0]), R"({"Title":"T","Description":"","Type":"Pair","Simulate":false,"SimulateDelay":100,)"
                         R"("Group":"","Data":{"ObjType":6,"Prefix":"[","Suffix":"","MultiLines":false,"Trim":false,)"
                         R"("Other":1}})");
  struct Delay {
    const char* sent;
    const char* stored;
  };
  for (const Delay& d : {Delay{"-5", "0"}, Delay{"12.5", "0"}, Delay{"\"7\"", "0"}, Delay{"1e1", "0"},
                         Delay{"99999999999999999999", "100"}, Delay{"42", "42"}}) {
    TextActionList one;
    ASSERT_TRUE(upsert_text_action(one, J(std::string(R"({"type":"Send","SimulateDelay":)") + d.sent + "}")));
    EXPECT_EQ(S(*one[0].find("SimulateDelay")), d.stored) << d.sent;
  }
  EXPECT_EQ(upsert_text_action(rules, J(R"({"type":" MultiReplace "})")).error(),
            "Unsupported text action type: MultiReplace");
  EXPECT_EQ(upsert_text_action(rules, J(R"({})")).error(), "Unsupported text action type: ");
  ASSERT_TRUE(upsert_text_action(rules, J(R"({"type":"ZExpression","data":{"Expression":"x"}})")));
  EXPECT_EQ(S(*rules[1].find("Data")), R"({"ObjType":4,"Expresstion":"$={text}","Expression":"x"})");
  EXPECT_EQ(rules.size(), 2u);
}

TEST(TextActionEditsTest, UpsertAddressesRulesByPosition) {
  TextActionList base = {J(R"({"Title":"a"})"), J(R"({"Title":"b"})"),
                         J(R"({"Title":"c","common":true,"Tips":"t"})")};
  struct Case {
    const char* id;
    std::size_t replaced;  // 3: appended
  };
  for (const Case& c : {Case{R"("+2")", 2}, Case{R"(" 2 ")", 2}, Case{R"("-0")", 3}, Case{R"("2a")", 3},
                        Case{R"("")", 3}, Case{"2", 3}}) {
    TextActionList rules = base;
    auto done = upsert_text_action(rules, J(std::string(R"({"type":"Send","title":"new","id":)") + c.id + "}"));
    ASSERT_TRUE(done) << c.id;
    EXPECT_EQ(text_of(rules[c.replaced], "Title"), "new") << c.id;
    EXPECT_EQ(text_of(*done, "id"), std::to_string(c.replaced));
    if (c.replaced == 2) {
      EXPECT_EQ(rules[2].as_object()->members().back().key, "Common");
      EXPECT_EQ(rules[2].find("Tips"), nullptr);
      EXPECT_EQ(rules.size(), 3u);
    }
  }
  const std::uint8_t language = swap_ui_language(kUiLanguageChinese);
  TextActionList rules = base;
  const std::string old_token = text_action_version_token(rules[1]);
  ASSERT_TRUE(delete_text_action(rules, "0"));
  EXPECT_EQ(text_of(rules[0], "Title"), "b");
  const std::string request = R"({"type":"Send","id":"1","expectedRuleToken":")" + old_token + "\"}";
  EXPECT_EQ(upsert_text_action(rules, J(request)).error(), "文本操作已发生变化，请刷新列表后重试。");
  const std::string past = R"({"type":"Send","id":"2","expectedRuleToken":")" + old_token + "\"}";
  EXPECT_EQ(upsert_text_action(rules, J(past)).error(), "文本操作已删除或位置已变化，请刷新列表。");
  EXPECT_EQ(delete_text_action(rules, "5").error(), "Text action not found.");
  swap_ui_language(language);
}

TEST(TextActionEditsTest, CommonFlagKeepsTheToken) {
  TextActionList rules = {J(R"({"Title":"a","common":true,"Type":"Send"})")};
  const std::string token = text_action_version_token(rules[0]);
  auto changed = set_text_action_common(rules, "+0", token, false);
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(S(rules[0]), R"({"Title":"a","Type":"Send","Common":false})");
  EXPECT_EQ(text_of(*changed, "id"), "0");
  EXPECT_EQ(text_action_version_token(rules[0]), token);
  EXPECT_FALSE(set_text_action_common(rules, "0", "sha256:00", true));
}

TEST(RunTextActionTest, RunsEveryKind) {
  struct Case {
    const char* rule;
    const char* input;
    std::expected<std::string, std::string> expected;
  };
  std::vector<std::pair<std::string, std::string>> started;
  TextActionRunServices services;
  services.start_tovrask_action = [&](std::string_view id, std::string_view text) -> std::optional<std::string> {
    started.emplace_back(id, text);
    return std::nullopt;
  };
  services.evaluate_expression = [](std::string_view expression,
                                    std::string_view input) -> std::optional<TextActionResult> {
    return std::string(expression) + "|" + std::string(input);
  };
  const Case cases[] = {
      {R"({"Type":"Send"})", "x", ""},
      {R"({"Type":"Send","Data":{"Text":5}})", "x", ""},
      {R"({"Type":"Send","Data":{"Text":"hi"}})", "x", "hi"},
      {R"({"Type":"Pair","Data":{"Prefix":"<","Suffix":">"}})", "x", "<x>"},
      {R"({"Type":"Internal"})", "a\n\nb", "a\nb"},
      {R"({"Type":"SingleReplace","Data":{"Pattern":"a","ReplaceMent":"b"}})", "aa", "bb"},
      {R"("text")", "x", std::unexpected(std::string("查找内容不能为空。"))},
      {R"({"Type":"ZExpression"})", "x", "$={text}|x"},
      {R"({"Type":"ZExpression","Data":{"Expresstion":"A","Expression":"B"}})", "x", "A|x"},
      {R"({"Type":"TovraskAction","Data":{"Id":""}})", "x", "x"},
      {R"({"Type":"TovraskAction","Data":{"Id":"act"}})", "y", "y"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_text_action(J(c.rule), c.input, services), c.expected) << c.rule;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::pair<std::string, std::string>{"act", "y"}));
  EXPECT_EQ(run_text_action(J(R"({"Type":"ZExpression"})"), "x").error(), "无法计算表达式：Tovrask 插件未连接。");
  EXPECT_EQ(run_standard_text("  a  "), "a");
}

TEST(PreviewTextActionTest, RunsOrRefuses) {
  const std::uint8_t language = swap_ui_language(kUiLanguageChinese);
  struct Case {
    const char* rule;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"Type":5,"Data":{"Id":"x"}})",
       R"({"output":"","inputNeeded":true,"supported":false,"unsupportedReason":"样例预览不运行 Tovrask 动作；此入口不返回处理文本。","error":null})"},
      {R"({"Type":"zexpression"})",
       R"({"output":"","inputNeeded":true,"supported":false,"unsupportedReason":"样例预览不执行表达式；请在目标应用中使用该操作。","error":null})"},
      {R"({"Type":3})",
       R"({"output":"","inputNeeded":true,"supported":false,"unsupportedReason":"此操作类型不支持样例预览。","error":null})"},
      {R"({"Type":" Send"})",
       R"({"output":"","inputNeeded":true,"supported":false,"unsupportedReason":"此操作类型不支持样例预览。","error":null})"},
      {R"({"Type":"Send","Data":{"Text":"hi"}})",
       R"({"output":"hi","inputNeeded":false,"supported":true,"unsupportedReason":null,"error":null})"},
      {R"({"Type":"SingleReplace","Data":{"Pattern":""}})",
       R"({"output":"","inputNeeded":true,"supported":true,"unsupportedReason":null,"error":"查找内容不能为空。"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(preview_text_action(J(c.rule), "sample")), c.expected) << c.rule;
  swap_ui_language(language);
}

}  // namespace
}  // namespace vantrell::text_actions
