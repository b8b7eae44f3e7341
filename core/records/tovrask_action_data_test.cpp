#include "core/records/tovrask_action_data.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

constexpr const char* kMalformed = "Tovrask 动作数据格式无效。";
constexpr const char* kNotObject = "Tovrask 动作数据必须是对象。";
constexpr const char* kMissingId = "未设置 Tovrask 动作 ID。";
constexpr const char* kInvalidId = "Tovrask 动作 ID 包含无效字符。";

struct IdCase {
  const char* data;
  const char* id;     // expected id when `error` is null
  const char* error;  // expected action_id_of error
};

class ActionIdOf : public ::testing::TestWithParam<IdCase> {};

TEST_P(ActionIdOf, GivesIdOrError) {
  const IdCase& c = GetParam();
  const auto result = action_id_of(c.data);
  if (c.error) {
    ASSERT_FALSE(result) << c.data;
    EXPECT_EQ(result.error().message, c.error) << c.data;
  } else {
    ASSERT_TRUE(result) << c.data << ": " << result.error().message;
    EXPECT_EQ(*result, c.id) << c.data;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionIdOf,
    ::testing::Values(
        IdCase{"  bare.id \u3000", "bare.id", nullptr}, IdCase{"with space inside", "with space inside", nullptr},
        IdCase{"", nullptr, kMissingId}, IdCase{" \t ", nullptr, kMissingId},
        IdCase{"tab\there", nullptr, kInvalidId}, IdCase{"line\nfeed", nullptr, kInvalidId},
        IdCase{"c1\u0085control", nullptr, kInvalidId}, IdCase{"del\x7f", nullptr, kInvalidId},
        IdCase{"{bad", nullptr, kMalformed}, IdCase{"{\"Id\": \"x\"} tail", nullptr, kMalformed},
        IdCase{"[]", nullptr, kNotObject}, IdCase{"\"quoted\"", nullptr, kNotObject},
        IdCase{"{\"Action\": \"x\"}", nullptr, kNotObject}, IdCase{"{\"actionitem\": [1]}", nullptr, kNotObject},
        IdCase{"{\"ID\": \"x\", \"Action\": {\"Id\": \"y\"}}", "x", nullptr},
        IdCase{"{\"Action\": {\"Id\": \" x \"}}", "x", nullptr},
        IdCase{"{\"ActionItem\": {\"iD\": \"z\"}}", "z", nullptr},
        // The first member spelled like `Id` decides, even when it is no text.
        IdCase{"{\"id\": 5, \"ID\": \"later\"}", nullptr, kMissingId},
        IdCase{"{\"Other\": 1}", nullptr, kMissingId}, IdCase{"{\"Id\": \"a\\u0001b\"}", nullptr, kInvalidId}));

TEST(ParseTovraskActionData, BareIdHasNoOptionalFields) {
  const auto data = parse_tovrask_action_data("  my-action ");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->id, "my-action");
  EXPECT_FALSE(data->title || data->description || data->icon || data->template_id || data->shared_action_id);
}

TEST(ParseTovraskActionData, FieldsAndTheirFallbacks) {
  const auto full = parse_tovrask_action_data(R"({
      "Action": {"Id": "a1", "Presentation": {"Title": "T", "Description": "D", "icon": "fa:Light_Code"},
                 "SourceActionInfo": {"ID": "tpl"}, "SharedActionInfo": {"SharedActionId": "sh"}}})");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (TovraskActionData{.id = "a1", .title = "T", .description = "D", .icon = "fa:Light_Code",
                                      .template_id = "tpl", .shared_action_id = "sh"}));

  // Direct members win over the nested ones and are taken untrimmed.
  const auto direct = parse_tovrask_action_data(
      R"({"Id": "a", "title": " X ", "Presentation": {"Title": "P"}, "DESCRIPTION": "d", "TemplateId": "t",
          "SharedActionId": "s", "Icon": "i"})");
  ASSERT_TRUE(direct);
  EXPECT_EQ(*direct, (TovraskActionData{.id = "a", .title = " X ", .description = "d", .icon = "i",
                                        .template_id = "t", .shared_action_id = "s"}));

  const auto by_name = parse_tovrask_action_data(R"({"Title": 5, "Name": "N"})");
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_name->title, "N");
  const auto by_presentation = parse_tovrask_action_data(R"({"Title": 5, "Presentation": {"Title": "P"}})");
  ASSERT_TRUE(by_presentation);
  EXPECT_EQ(by_presentation->title, "P");
  // Only the first `Presentation` counts; a non-object one gives nothing.
  const auto first_only =
      parse_tovrask_action_data(R"({"Presentation": 1, "presentation": {"Title": "P", "Icon": "I"}})");
  ASSERT_TRUE(first_only);
  EXPECT_EQ(*first_only, TovraskActionData{});
}

TEST(CheckActionId, DoesNotTrim) {
  EXPECT_EQ(check_action_id(" x "), " x ");
  EXPECT_EQ(check_action_id("\u00a0"), "\u00a0");
}

}  // namespace
}  // namespace vantrell
