#include "ui/framework/keymap.h"

#include <gtest/gtest.h>

#include "core/json/json_value.h"

VANTRELL_ACTION(keymap_test, Next)
VANTRELL_ACTION(keymap_test, First)
VANTRELL_ACTION(keymap_other, First)

namespace vantrell::ui {
namespace {

TEST(KeystrokeTest, ParsesAndPrintsCanonicalText) {
  struct Case {
    const char* text;
    const char* canonical;
    const char* key;
  };
  for (const Case& c :
       {Case{"ctrl-shift-home", "ctrl-shift-home", "home"}, Case{"shift-ctrl-a", "ctrl-shift-a", "a"},
        Case{"ctrl--", "ctrl--", "-"}, Case{"-", "-", "-"}, Case{"alt-win-fn-f12", "alt-win-fn-f12", "f12"},
        Case{"pagedown", "pagedown", "pagedown"}, Case{"ctrl-é", "ctrl-é", "é"}}) {
    auto k = Keystroke::parse(c.text);
    ASSERT_TRUE(k) << c.text << ": " << k.error().message;
    EXPECT_EQ(k->text(), c.canonical);
    EXPECT_EQ(k->key, c.key);
  }
  for (const char* bad : {"", "ctl-a", "ctrl-", "A", "ctrl-Home", "ctrl-f25", "page down", "shift-"}) {
    EXPECT_FALSE(Keystroke::parse(bad)) << bad;
  }
  EXPECT_NE(Keystroke::parse("ctl-a").error().message.find("unknown modifier \"ctl\""), std::string::npos);
}

std::optional<int> depth(std::string_view expr, std::vector<std::string_view> contexts) {
  std::vector<KeyContext> stack;
  for (auto c : contexts) stack.push_back(KeyContext::parse(c));
  std::vector<const KeyContext*> path;
  for (const auto& k : stack) path.push_back(&k);
  auto p = ContextPredicate::parse(expr);
  EXPECT_TRUE(p) << expr;
  return p->match_depth(path);
}

TEST(ContextPredicateTest, HoldsAtTheDeepestContextItNames) {
  EXPECT_EQ(depth("ClipPreview", {"ClipPreview"}), 0);
  EXPECT_EQ(depth("ClipPreview", {"ClipPreview", "ClipSearchInput"}), 0);
  EXPECT_EQ(depth("ClipSearchInput", {"ClipPreview", "ClipSearchInput"}), 1);
  // A negated name rules out the whole path, not just one level of it.
  EXPECT_EQ(depth("ClipPreview && !ClipSearchInput", {"ClipPreview", "ClipSearchInput"}), std::nullopt);
  EXPECT_EQ(depth("ClipPreview && !ClipSearchInput", {"ClipPreview", "Row"}), 0);
  EXPECT_EQ(depth("A || B", {"A", "X", "B"}), 2);
  EXPECT_EQ(depth("A || B", {"X"}), std::nullopt);
  EXPECT_EQ(depth("!(A && B)", {"A"}), -1);
  EXPECT_EQ(depth("(A && B) || C", {"B Extra", "A"}), 1);  // an element may carry several names
  EXPECT_EQ(depth("", {}), -1);
  for (const char* bad : {"A &&", "!(A", "A B", "&& A", "A | B"}) {
    EXPECT_FALSE(ContextPredicate::parse(bad)) << bad;
  }
}

TEST(KeymapTest, DeeperContextThenLaterBindingWins) {
  Keymap keymap;
  ASSERT_TRUE(keymap.bind<keymap_test::First>("home", "Outer"));
  ASSERT_TRUE(keymap.bind<keymap_other::First>("home", "Inner"));
  ASSERT_TRUE(keymap.bind<keymap_test::Next>("home", "Outer"));
  KeyContext outer = KeyContext::parse("Outer"), inner = KeyContext::parse("Inner");
  std::vector<const KeyContext*> path{&outer, &inner};
  auto home = *Keystroke::parse("home");
  auto found = keymap.bindings_for(home, path);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->action->name(), "keymap_other::First");
  EXPECT_EQ(found[1]->action->name(), "keymap_test::Next");  // later among equals
  EXPECT_EQ(found[2]->action->name(), "keymap_test::First");
  // Modifiers must match exactly.
  EXPECT_TRUE(keymap.bindings_for(*Keystroke::parse("shift-home"), path).empty());
  EXPECT_FALSE(keymap.bind<keymap_test::Next>("hom", "Outer"));
  EXPECT_FALSE(keymap.bind<keymap_test::Next>("home", "Outer &&"));
}

TEST(KeymapTest, AddingABindingAgainKeepsOneThatCountsAsLatest) {
  Keymap keymap;
  ASSERT_TRUE(keymap.bind<keymap_test::First>("end", "X"));
  ASSERT_TRUE(keymap.bind<keymap_test::Next>("end", "X"));
  ASSERT_TRUE(keymap.bind<keymap_test::First>("end", "X"));
  EXPECT_EQ(keymap.size(), 2u);
  KeyContext x = KeyContext::parse("X");
  std::vector<const KeyContext*> path{&x};
  auto found = keymap.bindings_for(*Keystroke::parse("end"), path);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->action->name(), "keymap_test::First");
  EXPECT_EQ(keymap.bindings_for_action(action_type_id<keymap_test::First>()).size(), 1u);
}

TEST(ActionTest, RegisteredStaticallyAndBuiltByName) {
  // Registered before main by the declarations above.
  const ActionRegistration* r = find_action("keymap_test::Next");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, action_type_id<keymap_test::Next>());
  EXPECT_EQ(find_action_type(action_type_id<keymap_other::First>())->name, "keymap_other::First");
  EXPECT_FALSE(r->json_schema);
  EXPECT_TRUE(r->deprecated_aliases.empty());

  json::Object fields;
  fields.push_back("ignored", json::Value(true));
  for (const json::Value& data : {json::Value(), json::Value(json::Array{}), json::Value(std::move(fields))}) {
    auto built = build_action("keymap_test::Next", data);
    ASSERT_TRUE(built);
    EXPECT_TRUE((*built)->equals(keymap_test::Next{}));
  }
  EXPECT_FALSE(build_action("keymap_test::Missing", json::Value()));

  // Same short name, other namespace: a different action.
  keymap_test::First a;
  keymap_other::First b;
  EXPECT_FALSE(a.equals(b));
  EXPECT_NE(a.name(), b.name());
  EXPECT_TRUE(a.boxed_clone()->equals(a));
}

}  // namespace
}  // namespace vantrell::ui
