#include <gtest/gtest.h>

#include "ui/menus/menu_history.h"

namespace vantrell::ui {
namespace {

ContextMenuEntry it(std::string id, std::string label = "Go") { return MenuItem{std::move(label), std::move(id)}; }

std::vector<std::string> ids(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& m : items) out.push_back(m.id);
  return out;
}

TEST(HistoryMenuGroups, SortsByTableOrderAndPlainTextAbsorbsStandard) {
  auto g = group_history_entries({it("delete"), it("paste"), it("edit"), MenuSeparator{}, it("paste"),
                                  it("paste-standard-text"), it("paste-plain-text"), it("distinct"),
                                  it("reveal-folder"), it("lan-share")});
  EXPECT_EQ(ids(g.primary), (std::vector<std::string>{"paste", "delete"}));
  EXPECT_EQ(ids(g.paste_variants), (std::vector<std::string>{"paste-plain-text"}));
  EXPECT_EQ(ids(g.reveal), (std::vector<std::string>{"reveal-folder"}));
  EXPECT_EQ(ids(g.others), (std::vector<std::string>{"edit", "paste", "lan-share"}));
  EXPECT_EQ(ids(g.distinct), (std::vector<std::string>{"distinct"}));
  EXPECT_EQ(ids(group_history_entries({it("paste-standard-text")}).paste_variants),
            (std::vector<std::string>{"paste-standard-text"}));
}

TEST(HistoryMenuGroups, HeightEstimate) {
  EXPECT_FLOAT_EQ(estimate_history_menu_height(group_history_entries({}), 1), 40);
  EXPECT_FLOAT_EQ(estimate_history_menu_height(group_history_entries({it("paste"), it("delete")}), 1), 78);
  // Three short paste variants: 6 + 28 + 28 + 2.
  auto variants = group_history_entries({it("paste-plain-text"), it("reverse-paste"), it("fifo-paste")});
  EXPECT_FLOAT_EQ(estimate_history_menu_height(variants, 1), 40 + 64);
  // Reveal labels of 11 ASCII characters (66 px): room 96 with one item, 62 with two → two lines.
  auto reveal = group_history_entries({it("reveal-file", std::string(11, 'a')), it("reveal-folder", "b")});
  EXPECT_FLOAT_EQ(estimate_history_menu_height(reveal, 1), 40 + 7 + 28);
  EXPECT_FLOAT_EQ(estimate_history_menu_height(reveal, 2), 40 + 7 + 46);
  auto others = group_history_entries({it("edit"), it("lan-share"), it("distinct")});
  EXPECT_FLOAT_EQ(estimate_history_menu_height(others, 1), 40 + 67 + 34);
  // 40 ASCII characters in a lone cell of a 280 menu: room 232, two lines, 46.
  MenuItem long_label{std::string(40, 'x'), "paste-plain-text"};
  EXPECT_FLOAT_EQ(history_grid_row_height({&long_label}, 232), 46);
  EXPECT_FLOAT_EQ(history_label_width("ab中"), 24);
}

TEST(HistoryMenuGeometry, PlacesCardAndSubmenuInsideTheWorkArea) {
  const WorkArea work{0, 0, 1920, 1040, 1};
  HistoryMenuGeometry g = compute_history_menu_geometry(200, 0, 100, 100, work);
  EXPECT_FLOAT_EQ(g.submenu_height, 100);
  EXPECT_EQ(compute_history_menu_geometry(200, 3, 100, 100, work).submenu_height, 160);
  EXPECT_FALSE(g.opens_left);
  EXPECT_EQ(g.window_x, 92);
  EXPECT_EQ(g.window_y, 92);
  EXPECT_FLOAT_EQ(g.card_x, 8);
  EXPECT_FLOAT_EQ(g.card_width, 280);
  EXPECT_FLOAT_EQ(g.submenu_x, 8 + 280 + 4);
  // The window holds the card and the submenu (8 margin around).
  EXPECT_EQ(g.window_width, 8 + 280 + 4 + 224 + 8);

  // At the right edge the card is pushed left and the submenu opens left.
  HistoryMenuGeometry right = compute_history_menu_geometry(200, 0, 1919, 100, work);
  EXPECT_TRUE(right.opens_left);
  EXPECT_EQ(right.window_x + static_cast<std::int32_t>(right.card_x), 1920 - 280 - 8);
  EXPECT_FLOAT_EQ(right.submenu_x + 224 + 4, right.card_x);

  // A work area 20 high: margin 5; a work area lower than the card clips it.
  HistoryMenuGeometry low = compute_history_menu_geometry(200, 0, 10, 5, WorkArea{0, 0, 1920, 20, 1});
  EXPECT_FLOAT_EQ(low.card_height, 10);
  EXPECT_EQ(low.window_y, 0);
  EXPECT_FLOAT_EQ(low.card_y, 5);
}

TEST(HistoryMenuGeometry, SubmenuTopFollowsTheLanRowWithinItsRange) {
  HistoryMenuGeometry g;
  g.card_y = 8;
  g.submenu_height = 100;
  g.submenu_top_min = 8;
  g.submenu_top_max = 300;
  EXPECT_FLOAT_EQ(submenu_card_top(g, std::nullopt), 8);
  EXPECT_FLOAT_EQ(submenu_card_top(g, 120), 120);
  EXPECT_FLOAT_EQ(submenu_card_top(g, 260), 200);  // ends at the maximum bottom
  g.submenu_height = 400;
  EXPECT_FLOAT_EQ(submenu_card_top(g, 260), 8);  // taller than the range: the minimum top
}

TEST(HistoryMenuTargets, TextFormsAndNavigationStops) {
  EXPECT_EQ(target_text(MenuTargetAction{"paste"}), "Action(\"paste\")");
  EXPECT_EQ(target_text(MenuTargetPeer{"dev"}), "Peer(\"dev\")");
  EXPECT_EQ(target_text(MenuTargetLanArrow{}), "LanArrow");
  auto stops = history_menu_nav_targets(group_history_entries({it("edit"), it("lan-share"), it("paste")}));
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0], HistoryMenuTarget{MenuTargetAction{"paste"}});
  EXPECT_EQ(stops[3], HistoryMenuTarget{MenuTargetLanArrow{}});
}

}  // namespace
}  // namespace vantrell::ui
