#include "core/records/tovrask_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

std::string steps_doc(const std::string& steps, const std::string& variables = "[]") {
  return R"({"Steps": )" + steps + R"(, "Variables": )" + variables + "}";
}

TEST(StepsSummary, EmptyAndUnparsableDocuments) {
  EXPECT_EQ(summarize_action_steps(" \n\u3000"), empty_steps_summary());
  EXPECT_EQ(action_steps_preview_text("  "), "");
  EXPECT_EQ(steps_stats_label(empty_steps_summary()), "0 步 · 0 变量");

  const StepsSummary broken = summarize_action_steps("{not json");
  EXPECT_EQ(broken.step_count, 0);
  EXPECT_EQ(broken.preview_text, "Tovrask 步骤");
  EXPECT_EQ(action_steps_preview_text("  first line  \r\nsecond"), "first line");

  // Parses, but has no steps: the summary's preview is empty and the
  // fallback names the document.
  EXPECT_EQ(summarize_action_steps("[{\"StepRunnerKey\": \"sys:assign\"}]").preview_text, "");
  EXPECT_EQ(action_steps_preview_text("[{\"StepRunnerKey\": \"sys:assign\"}]"), "Tovrask 步骤");
  EXPECT_EQ(summarize_action_steps(steps_doc("[]", R"([{"Key": "a"}])")).preview_text, "");
  EXPECT_EQ(action_steps_preview_text("{}"), "Tovrask 步骤");
}

TEST(StepsSummary, FallbackCutsAtEightyCharacters) {
  const std::string eighty(80, 'x');
  EXPECT_EQ(fallback_steps_preview(eighty), eighty);
  EXPECT_EQ(fallback_steps_preview("\u6b65" + eighty), "\u6b65" + std::string(79, 'x') + "...");
  EXPECT_EQ(fallback_steps_preview("  \t[x"), "Tovrask 步骤");
  EXPECT_EQ(fallback_steps_preview("\n later"), "");
}

TEST(StepsSummary, TableRunnerInCapitals) {
  const StepsSummary s = summarize_action_steps(steps_doc(R"([{"StepRunnerKey": "  SYS:Assign "}])"));
  ASSERT_EQ(s.preview_lines.size(), 1u);
  EXPECT_EQ(s.preview_lines[0], (StepPreviewLine{.icon = "fa:Light_Edit:#6aaded", .title = "赋值", .summary = "赋值",
                                                 .display_text = "赋值", .summary_suffix = "", .disabled = false}));
  EXPECT_EQ(s.step_count, 1);
  EXPECT_EQ(s.preview_text, "赋值");
  EXPECT_EQ(s.primary_icon, "fa:Light_Edit:#6aaded");
  EXPECT_EQ(steps_stats_label(s), "1 步 · 0 变量");
}

TEST(StepsSummary, StepPresentationRules) {
  const StepsSummary s = summarize_action_steps(steps_doc(R"([
      {"StepRunnerKey": "Custom:Run", "inputParams": {"summary": "  do it  "}},
      {"StepRunnerKey": "  ", "InputParams": {"Summary": "ignored?"}},
      {"stepRunnerKey": "sys:evalexpression", "Icon": " fa:Own "},
      {"StepRunnerKey": 5, "inputParams": {"summary": "  "}, "Disabled": "yes"}])"));
  ASSERT_EQ(s.preview_lines.size(), 4u);
  EXPECT_EQ(s.preview_lines[0],
            (StepPreviewLine{.icon = "fa:Light_ListOl", .title = "Custom:Run", .summary = "do it",
                             .display_text = "Custom:Run: do it", .summary_suffix = ": do it", .disabled = false}));
  // The parameters' Summary is read from InputParams too.
  EXPECT_EQ(s.preview_lines[1].title, "步骤");
  EXPECT_EQ(s.preview_lines[1].display_text, "步骤: ignored?");
  EXPECT_EQ(s.preview_lines[1].icon, "fa:Light_ListOl");
  EXPECT_EQ(s.preview_lines[2].title, "执行表达式");
  EXPECT_EQ(s.preview_lines[2].icon, "fa:Own");
  EXPECT_EQ(s.preview_lines[3].title, "步骤");
  EXPECT_EQ(s.preview_lines[3].summary, "步骤");
  EXPECT_FALSE(s.preview_lines[3].disabled);
}

TEST(StepsSummary, PascalCaseKeyPresentOfWrongTypeDoesNotFallBack) {
  const auto step = json::json_from_slice(R"({"StepRunnerKey": null, "stepRunnerKey": "sys:assign"})");
  ASSERT_TRUE(step && step->is_object());
  EXPECT_EQ(step_presentation(*step->as_object()).title, "步骤");
}

TEST(StepsSummary, CountsNestedAndAddsTotalLine) {
  const StepsSummary six = summarize_action_steps(steps_doc(R"([{}, {}, {}, {}, {}, {}])"));
  EXPECT_EQ(six.step_count, 6);
  EXPECT_EQ(six.preview_lines.size(), 4u);
  EXPECT_EQ(six.preview_text, "步骤\n步骤\n步骤\n步骤\n\u2026 共 6 步");

  const StepsSummary nested = summarize_action_steps(steps_doc(
      R"([{"StepRunnerKey": "sys:notify"},
          {"StepRunnerKey": "sys:numcompare", "IfSteps": [{}, {"ElseSteps": [{}]}, {"Disabled": true, "IfSteps": [{}]}],
           "elseSteps": [1, "x"]}])"));
  EXPECT_EQ(nested.step_count, 5);
  EXPECT_EQ(nested.preview_text, "提示消息\n比较数字\n\u2026 共 5 步");
}

TEST(StepsSummary, DisabledOnlyStep) {
  const StepsSummary s =
      summarize_action_steps(steps_doc(R"([{"StepRunnerKey": "sys:subprogram", "Disabled": true}])"));
  EXPECT_EQ(s.step_count, 0);
  ASSERT_EQ(s.preview_lines.size(), 1u);
  EXPECT_TRUE(s.preview_lines[0].disabled);
  EXPECT_EQ(s.preview_text, "运行子程序");
  EXPECT_EQ(s.primary_icon, "fa:Solid_Cubes:#3196F4");
}

TEST(StepsSummary, VariableNames) {
  std::string variables = "[";
  for (int i = 0; i < 15; ++i) variables += "{\"Key\": \"v" + std::to_string(i) + "\"},";
  variables += R"({"key": 7}, {}, 3, {"Key": ""}])";
  const StepsSummary s = summarize_action_steps(steps_doc("[{}]", variables));
  EXPECT_EQ(s.variable_count, 19u);
  EXPECT_EQ(s.preview_text, "步骤\n变量: v0  v1  v2  v3  v4  v5  v6  v7  v8  v9  v10  v11");
  EXPECT_EQ(steps_stats_label(s), "1 步 · 19 变量");
}

TEST(StepsSummary, LowerCaseDocumentKeys) {
  const StepsSummary s = summarize_action_steps(R"({"steps": [{"StepRunnerKey": "sys:msgbox"}], "variables": [{}]})");
  EXPECT_EQ(s.step_count, 1);
  EXPECT_EQ(s.variable_count, 1u);
  EXPECT_EQ(s.primary_icon, "fa:Light_ListOl");
}

}  // namespace
}  // namespace vantrell
