#include "ui/history/history_keyboard.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

using history_outcome::Horizontal;
using history_outcome::Nothing;
using history_outcome::Select;

const std::vector<std::string> kRows = {"a", "b", "c", "d", "e"};

TEST(ParseHistoryNavKey, AcceptsOnlyTheTableSpellings) {
  struct Case {
    std::string_view name;
    HistoryNavKey key;
  };
  for (const Case& c : {Case{"Left", HistoryNavKey::Left}, Case{"ArrowLeft", HistoryNavKey::Left},
                        Case{"right", HistoryNavKey::Right}, Case{"ArrowUp", HistoryNavKey::Up},
                        Case{"down", HistoryNavKey::Down}, Case{"Home", HistoryNavKey::Home},
                        Case{"end", HistoryNavKey::End}, Case{" ", HistoryNavKey::Space},
                        Case{"Spacebar", HistoryNavKey::Space}, Case{"space", HistoryNavKey::Space},
                        Case{"SelectAll", HistoryNavKey::SelectAll}, Case{"LEFT", HistoryNavKey::None},
                        Case{"arrowleft", HistoryNavKey::None}, Case{"Esc", HistoryNavKey::None},
                        Case{"", HistoryNavKey::None}, Case{"selectall", HistoryNavKey::None}}) {
    EXPECT_EQ(parse_history_nav_key(c.name), c.key) << "'" << c.name << "'";
  }
}

TEST(HistoryKeyboardStep, MovesAndRanges) {
  struct Case {
    std::string what;
    HistorySelection selection;
    HistoryNavKey key;
    bool extend;
    HistoryKeyboardOutcome want;
  };
  const std::vector<Case> cases = {
      {"down from c", {2, 2, {"c"}}, HistoryNavKey::Down, false, Select{3, 3, {"d"}, true}},
      {"up on the top row", {0, 0, {"a"}}, HistoryNavKey::Up, false, Select{0, 0, {"a"}, false}},
      {"down on the last row", {4, 4, {"e"}}, HistoryNavKey::Down, false, Select{4, 4, {"e"}, false}},
      {"shift-end from b", {1, 1, {"b"}}, HistoryNavKey::End, true, Select{4, 1, {"b", "c", "d", "e"}, true}},
      {"shift-home from the anchor", {3, 3, {"d"}}, HistoryNavKey::Home, true, Select{0, 3, {"a", "b", "c", "d"}, true}},
      {"no cursor: down takes the second row", {}, HistoryNavKey::Down, false, Select{1, 1, {"b"}, true}},
      {"no cursor: up stays on the first", {}, HistoryNavKey::Up, false, Select{0, 0, {"a"}, true}},
      {"extend without anchor keeps it absent", {2, std::nullopt, {"c"}}, HistoryNavKey::Down, true,
       Select{3, std::nullopt, {"c", "d"}, true}},
      {"stale anchor selects to the last row", {1, 9, {"b"}}, HistoryNavKey::Up, true, Select{0, 9, {"a", "b", "c", "d", "e"}, true}},
      {"space fills gaps and grows", {3, 1, {"b", "d"}}, HistoryNavKey::Space, false, Select{4, 1, {"b", "c", "d", "e"}, true}},
      {"space at the end", {4, 4, {"e"}}, HistoryNavKey::Space, false, Nothing{}},
      {"space with no visible selection", {2, 2, {"x"}}, HistoryNavKey::Space, false, Select{0, 0, {"a"}, true}},
      {"select all clamps a stale cursor", {7, std::nullopt, {}}, HistoryNavKey::SelectAll, false,
       Select{0, 0, {"a", "b", "c", "d", "e"}, true}},
      {"select all keeps the cursor", {2, 1, {"c"}}, HistoryNavKey::SelectAll, false,
       Select{2, 1, {"a", "b", "c", "d", "e"}, false}},
      {"left", {2, 2, {"c"}}, HistoryNavKey::Left, false, Horizontal{false}},
      {"right", {}, HistoryNavKey::Right, true, Horizontal{true}},
  };
  for (const Case& c : cases) EXPECT_EQ(history_keyboard_step(kRows, c.selection, c.key, c.extend), c.want) << c.what;
}

TEST(HistoryKeyboardStep, AnEmptyListOnlyAnswersLeftAndRight) {
  const std::vector<std::string> none;
  for (auto key : {HistoryNavKey::Up, HistoryNavKey::Down, HistoryNavKey::Home, HistoryNavKey::End,
                   HistoryNavKey::Space, HistoryNavKey::SelectAll}) {
    EXPECT_EQ(history_keyboard_step(none, {}, key, false), HistoryKeyboardOutcome(Nothing{}));
  }
  EXPECT_EQ(history_keyboard_step(none, {}, HistoryNavKey::Right, false), HistoryKeyboardOutcome(Horizontal{true}));
}

TEST(HistoryKeyboardStep, ExtendingTwiceWithoutAnchorStartsFromTheNewCursor) {
  auto first = std::get<Select>(history_keyboard_step(kRows, {1, std::nullopt, {"b"}}, HistoryNavKey::Down, true));
  EXPECT_EQ(first.selected_ids, (std::vector<std::string>{"b", "c"}));
  auto second = std::get<Select>(
      history_keyboard_step(kRows, {first.cursor, first.anchor, first.selected_ids}, HistoryNavKey::Down, true));
  EXPECT_EQ(second.selected_ids, (std::vector<std::string>{"c", "d"}));
  EXPECT_FALSE(second.anchor);
}

}  // namespace
}  // namespace vantrell::ui
