#include "ui/menus/menu_entries.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"

namespace vantrell::ui {
namespace {

ContextMenuEntry compact(std::string id, std::string label = "ab") { return MenuItem{std::move(label), std::move(id), false, true}; }
ContextMenuEntry plain(std::string id, std::string label) { return MenuItem{std::move(label), std::move(id), false, false}; }

TEST(ContextMenuRows, CompactEntriesFormChipsOrTilesBySizeAndHeader) {
  struct Case {
    std::vector<ContextMenuEntry> entries;
    std::size_t rows;
    int group_size;  // 0: the first row is no group
    bool chips;
  };
  const std::vector<Case> cases = {
      {{compact("a")}, 1, 0, false},
      {{compact("a"), compact("b"), compact("c")}, 1, 3, true},
      {{compact("a"), compact("b"), compact("c"), compact("d")}, 1, 4, false},
      {{MenuHeader{"H"}, compact("a"), compact("b"), compact("c"), compact("d")}, 2, 0, false},
      {{compact("a"), plain("x", "X"), compact("b")}, 3, 0, false},
  };
  for (const Case& c : cases) {
    auto rows = build_context_menu_rows(c.entries);
    ASSERT_EQ(rows.size(), c.rows);
    if (c.group_size == 0) continue;
    const auto* group = std::get_if<MenuGroupRow>(&rows[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->items.size(), static_cast<std::size_t>(c.group_size));
    EXPECT_EQ(group->chips, c.chips);
  }
  // After a header the group is chips however large; a separator ends the header's section.
  auto rows = build_context_menu_rows({MenuHeader{"H"}, compact("a"), compact("b"), compact("c"), compact("d"),
                                       MenuSeparator{}, compact("e"), compact("f"), compact("g"), compact("h")});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(std::get<MenuGroupRow>(rows[1]).chips);
  EXPECT_FALSE(std::get<MenuGroupRow>(rows[3]).chips);
}

TEST(ContextMenuRows, SizeEstimateFollowsCharacterCounts) {
  struct Case {
    std::vector<ContextMenuEntry> entries;
    float width, height;
  };
  const std::string l30(30, 'a');
  const std::string l40(40, 'a');
  const std::vector<Case> cases = {
      {{}, 312, 72},
      {{plain("x", l30)}, 418, 72},
      // 420 wide, content 408: 480 / 368 → two lines of 18 + 8.
      {{plain("x", l40)}, 420, 72},
      {{plain("a", "A"), MenuSeparator{}, MenuHeader{"h"}, plain("b", "B")}, 312, 12 + 3 + 26 + 7 + 19 + 26},
      // Tiles: 4 columns, one row 46 + 2; six → 3 columns, two rows.
      {{compact("a"), compact("b"), compact("c"), compact("d")}, 312, 72},
      {{compact("a"), compact("b"), compact("c"), compact("d"), compact("e"), compact("f")}, 312, 12 + 94},
  };
  for (const Case& c : cases) {
    MenuCardSize size = estimate_context_menu_size(build_context_menu_rows(c.entries));
    EXPECT_FLOAT_EQ(size.width, c.width);
    EXPECT_FLOAT_EQ(size.height, c.height);
  }
  // Chips wrap greedily at the content width (300): 12·12+37 = 181 each → one per line.
  std::vector<MenuItem> chips(3, MenuItem{std::string(12, 'x'), "c", false, true});
  EXPECT_EQ(menu_chip_lines(chips, 300).size(), 3u);
  EXPECT_FLOAT_EQ(menu_chip_width(MenuItem{"复制", "c", false, true}, 300), 61);
  EXPECT_FLOAT_EQ(menu_chip_width(MenuItem{"", "c", false, true}, 300), 37);
}

TEST(ContextMenuRows, IconsAndUnpinLabels) {
  auto icon = [](std::string id, std::string label = "x") { return entry_icon_name(MenuItem{label, id}); };
  EXPECT_EQ(icon("favorite"), "star");
  EXPECT_EQ(icon("paste-standard-text"), "code");
  EXPECT_EQ(icon("whatever"), std::nullopt);
  EXPECT_EQ(icon("pin-toggle", "取消置顶"), "unpin-top");
  EXPECT_EQ(icon("pin-toggle", "UNPIN"), "unpin-top");
  EXPECT_EQ(icon("pin-toggle", "取消或置顶"), "pin-top");
  EXPECT_EQ(icon("pin-toggle", "Pin"), "pin-top");
  const std::uint8_t previous = swap_ui_language(2);
  EXPECT_EQ(menu_tile_label(MenuItem{"取消置顶", "pin-toggle"}), "Unpin");
  EXPECT_EQ(menu_tile_label(MenuItem{"取消或置顶", "pin-toggle"}), "Pin");
  EXPECT_EQ(menu_tile_label(MenuItem{"Mine", "other"}), "Mine");
  swap_ui_language(1);
  EXPECT_EQ(menu_tile_label(MenuItem{"x", "paste-standard-text"}), "规范粘贴");
  swap_ui_language(previous);
}

}  // namespace
}  // namespace vantrell::ui
