#include "core/host_helpers/menu_action_helpers.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return json::json_from_slice(text).value(); }

TEST(MenuActionHelpersTest, ResultAndActionNames) {
  EXPECT_EQ(json::json_to_vec(build_menu_action_result(true, MenuRefresh::None)),
            R"({"closeMenu":true,"refresh":"None","patchedItem":null,"message":""})");
  EXPECT_EQ(normalize_menu_action("  Window "), "window");
  EXPECT_EQ(normalize_menu_action("settings"), "super");
  EXPECT_EQ(normalize_menu_action(""), "super");
  EXPECT_FALSE(is_menu_action_name(" file"));
  EXPECT_TRUE(is_menu_action_name("FILE"));
  EXPECT_EQ(menu_kind_for_action("Super"), "favor");
  EXPECT_EQ(menu_kind_for_action("bookmarks"), "bookmarks");
  EXPECT_EQ(menu_kind_for_action("reopen"), std::nullopt);
  EXPECT_EQ(menu_kind_for_action("other"), std::nullopt);
}

TEST(MenuActionHelpersTest, ParentIdAndFlagValues) {
  EXPECT_EQ(favor_parent_id_param(parse(R"({"parentId":"  ","favorId":"f"})")), std::nullopt);
  EXPECT_EQ(favor_parent_id_param(parse(R"({"parentId":3,"favorId":"f"})")), std::nullopt);
  EXPECT_EQ(favor_parent_id_param(parse(R"({"favorId":" f1 "})")), "f1");
  EXPECT_EQ(favor_parent_id_param(parse("[]")), std::nullopt);

  struct Case {
    std::vector<std::string> arguments;
    bool expected;
    std::size_t position_after;
  };
  const Case cases[] = {
      {{"--x", "--y"}, true, 0}, {{"--x", ""}, false, 1},  {{"--x", "YES"}, true, 1},
      {{"--x"}, true, 0},        {{"--x", "on"}, false, 1}, {{"--x", "0"}, false, 1},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(parse_flag_value(c.arguments, position), c.expected);
    EXPECT_EQ(position, c.position_after);
  }
}

}  // namespace
}  // namespace vantrell
