// Window rules of the favourites menu against window descriptions.

#include "core/input/favor_menu_rules.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

FavorMenuConfigItem rule(std::string procs = "", std::string url = "", std::string expression = "$=") {
  FavorMenuConfigItem item;
  item.proc_names = std::move(procs);
  item.url_pattern = std::move(url);
  item.match_expression = std::move(expression);
  return item;
}

WindowContext window(std::string process, std::optional<std::string> url = std::nullopt) {
  return WindowContext{std::move(process), "Chrome_WidgetWin_1", "Inbox - Mail", std::move(url)};
}

FavorRecord favourite(std::string id, bool folder, std::optional<std::string> parent = std::nullopt) {
  FavorRecord record;
  record.id = std::move(id);
  record.is_folder = folder;
  record.parent_id = std::move(parent);
  return record;
}

TEST(FavorMenuRulesTest, ProcessListsSplitAtFourSeparatorsWithoutTrimming) {
  struct Case {
    std::string_view list;
    std::string_view name;
    bool listed;
  };
  const Case cases[] = {
      {"chrome，msedge", "MSEDGE", true},  {"chrome；msedge", "msedge", true}, {"a;b,chrome", "Chrome", true},
      {"chrome, msedge", "msedge", false}, {",,;", "", false},               {"notepad", "notepad.exe", false},
  };
  for (const Case& c : cases) EXPECT_EQ(process_name_listed(c.list, c.name), c.listed) << c.list << " / " << c.name;
}

TEST(FavorMenuRulesTest, RulesMatchByProcessPatternsExpressionAndAddress) {
  FavorMenuConfigItem by_class = rule();
  by_class.class_name_pattern = "^chrome_widget";
  FavorMenuConfigItem by_title = rule();
  by_title.title_pattern = "outbox";
  FavorMenuConfigItem broken = rule();
  broken.title_pattern = "(unclosed";
  struct Case {
    std::string name;
    FavorMenuConfigItem rule;
    WindowContext context;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"empty rule", rule(), window("notepad"), true},
      {"full-width comma", rule("chrome，msedge"), window("MSEDGE"), true},
      {"other process", rule("chrome"), window("notepad"), false},
      {"class ignoring case", by_class, window("x"), true},
      {"title not matching", by_title, window("x"), false},
      {"pattern that does not compile", broken, window("x"), false},
      {"url rule outside a browser", rule("", "mail"), window("notepad"), false},
      {"url rule in a browser without address", rule("", "mail"), window("chrome"), true},
      {"url contained", rule("", "mail."), window("Firefox", "https://mail.example"), true},
      {"url case-sensitive", rule("", "MAIL"), window("firefox", "https://mail.example"), false},
      {"empty url rule in a browser", rule(), window("vivaldi", "https://x"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(rule_matches(c.rule, c.context), c.matches) << c.name;
}

TEST(FavorMenuRulesTest, OnlyAFalseExpressionResultFailsTheRule) {
  std::vector<std::string> evaluated;
  ExpressionVariables seen;
  const ExpressionEvaluator evaluate = [&](std::string_view expression,
                                           const ExpressionVariables& variables) -> std::expected<json::Value, std::string> {
    evaluated.emplace_back(expression);
    seen = variables;
    if (expression == "no") return json::Value(false);
    if (expression == "broken") return std::unexpected(std::string("syntax error"));
    if (expression == "text") return json::Value("false");
    return json::Value(true);
  };
  const WindowContext context = window("chrome");
  EXPECT_FALSE(rule_matches(rule("", "", "$=no"), context, evaluate));
  EXPECT_TRUE(rule_matches(rule("", "", "$=yes"), context, evaluate));
  EXPECT_TRUE(rule_matches(rule("", "", "$=broken"), context, evaluate));
  EXPECT_TRUE(rule_matches(rule("", "", "$=text"), context, evaluate));
  EXPECT_TRUE(rule_matches(rule("", "", "no"), context, evaluate));      // without the prefix: ignored
  EXPECT_TRUE(rule_matches(rule("", "", "$=\nno"), context, evaluate));  // a line feed after the prefix
  EXPECT_TRUE(rule_matches(rule("", "", "$="), context, evaluate));
  EXPECT_TRUE(rule_matches(rule("", "", "$=no"), context));  // no evaluator: the test passes
  EXPECT_EQ(evaluated, (std::vector<std::string>{"no", "yes", "broken", "text"}));
  EXPECT_EQ(seen, (ExpressionVariables{{"procName", "chrome"}, {"className", "Chrome_WidgetWin_1"},
                                       {"title", "Inbox - Mail"}}));
}

TEST(FavorMenuRulesTest, TheDefaultFolderIsTheFirstThatHoldsSomething) {
  EXPECT_EQ(default_favourite_folder({}), std::nullopt);
  EXPECT_EQ(default_favourite_folder({favourite("item", false)}), std::nullopt);
  EXPECT_EQ(default_favourite_folder({favourite("empty", true), favourite("other", true)}), "empty");
  EXPECT_EQ(default_favourite_folder({favourite("empty", true), favourite("full", true), favourite("x", false, "full")}),
            "full");
  FavorRecord with_children = favourite("kids", true);
  with_children.children = {"x"};
  EXPECT_EQ(default_favourite_folder({favourite("empty", true), with_children}), "kids");
}

TEST(FavorMenuRulesTest, MatchingRulesNeedAFolderToSelect) {
  FavorMenuConfigItem named = rule("chrome");
  named.favorite_id1 = "fav-1";
  FavorMenuConfigItem unknown = rule("chrome");
  unknown.favorite_id1 = "gone";
  FavorMenuConfigItem disabled = rule();
  disabled.is_enable = false;
  FavorMenuConfigItem blank = rule();
  blank.favorite_id1 = "  ";
  const std::vector<FavorMenuConfigItem> rules = {disabled, named, unknown, rule("notepad"), blank};
  const WindowContext context = window("chrome");

  // A named favourite, or else any folder for the default.
  EXPECT_EQ(matching_rules(rules, context, {favourite("fav-1", false)}).size(), 1u);
  const auto with_folder = matching_rules(rules, context, {favourite("fav-1", false), favourite("dir", true)});
  ASSERT_EQ(with_folder.size(), 3u);
  EXPECT_EQ(with_folder[0].favorite_id1, "fav-1");
  EXPECT_EQ(with_folder[1].favorite_id1, "gone");
  EXPECT_TRUE(matching_rules(rules, context, {}).empty());

  std::size_t position = 0;
  const std::vector<FavorRecord> favourites = {favourite("dir", true)};
  std::vector<std::string> lazily;
  while (const auto* next = next_matching_rule(rules, position, context, favourites)) lazily.push_back(next->favorite_id1);
  EXPECT_EQ(lazily, (std::vector<std::string>{"fav-1", "gone", "  "}));
}

}  // namespace
}  // namespace vantrell
