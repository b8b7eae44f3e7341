#include "ui/content/list_position_reconcile.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

using Ids = std::vector<std::string>;

TEST(ReconcileScrollAnchor, Cases) {
  struct Case {
    Ids old_ids, new_ids;
    std::uint64_t index;
    float offset;
    ScrollAnchor want;
  } cases[] = {
      {{"a", "b", "c", "d"}, {"x", "y", "a", "b", "z", "d"}, 3, 12.5f, {5, 12.5f}},   // same item moved
      {{"a", "b", "c", "d"}, {"a", "d"}, 2, 4.0f, {1, 0.0f}},                          // next below survives
      {{"a", "b", "c", "d"}, {"a", "b"}, 3, 4.0f, {1, 0.0f}},                          // only above
      {{"a", "b"}, {"b", "a"}, 9, 3.0f, {0, 0.0f}},                                    // beyond: backwards from last
      {{"a", "b"}, {"b"}, 0, 0.0f, {0, 0.0f}},                                         // at the top stays
      {{"a", "b"}, {"x", "a"}, 0, 6.0f, {1, 6.0f}},                                    // positive offset kept
      {{"a", "b"}, {}, 1, 6.0f, {0, 0.0f}},                                            // empty new list
      {{"a", "b", "c"}, {"x", "y"}, 2, 6.0f, {1, 0.0f}},                               // nothing survives
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reconcile_scroll_anchor(c.old_ids, c.new_ids, c.index, c.offset), c.want)
        << c.index << " " << c.offset;
  }
}

TEST(ReconcileSelection, Cases) {
  struct Case {
    Ids old_ids, new_ids;
    std::string selected;
    std::optional<std::uint64_t> want;
  } cases[] = {
      {{"a", "b", "c"}, {"c", "b"}, "b", 1},
      {{"a", "b", "c"}, {"x", "b"}, "zz", 1},       // in neither list: first old survivor
      {{"a", "b", "c"}, {"x", "y"}, "zz", 0},       // none survives: index 0
      {{"a", "b", "c"}, {"a", "b"}, "c", 1},        // removed at the end: nearest before
      {{"a", "b", "c", "d"}, {"x", "a", "d"}, "b", 2},  // next after survives
      {{"a", "b", "c", "d"}, {"x", "y"}, "d", 1},   // none survives: old position capped
      {{"a"}, {}, "a", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(reconcile_selection(c.old_ids, c.new_ids, c.selected), c.want) << c.selected;
}

}  // namespace
}  // namespace vantrell::ui
