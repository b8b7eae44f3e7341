#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

// A compact, display-ready summary of an automation-host steps document (the
// body of step items): counts, up to four presented steps and a preview
// text. Pure computations that never fail: a document of an unexpected shape
// simply has no steps.
namespace vantrell {

// How one step is shown.
struct StepPreviewLine {
  std::string icon;
  std::string title;    // the runner's label, or the runner key as written
  std::string summary;  // the step's own summary, else the title
  std::string display_text;
  std::string summary_suffix;  // ": " + summary when it differs from the title
  bool disabled = false;

  friend bool operator==(const StepPreviewLine&, const StepPreviewLine&) = default;
};

struct StepsSummary {
  std::int32_t step_count = 0;  // enabled steps, nested branches included
  std::uint64_t variable_count = 0;
  std::vector<StepPreviewLine> preview_lines;  // at most four
  std::string preview_text;
  std::string primary_icon;

  friend bool operator==(const StepsSummary&, const StepsSummary&) = default;
};

// "<steps> 步 · <variables> 变量".
std::string steps_stats_label(const StepsSummary& summary);

// The summary of a document without steps.
StepsSummary empty_steps_summary();
StepsSummary summarize_action_steps(std::string_view document);

// Enabled step objects of the array, their IfSteps and ElseSteps included.
std::int32_t count_action_steps(const json::Array& steps);
StepPreviewLine step_presentation(const json::Object& step);

// The summary's preview text when it is not empty, else the fallback.
std::string action_steps_preview_text(std::string_view document);
// "Tovrask 步骤" for JSON-looking text; otherwise its first line, trimmed,
// cut to 80 characters plus "..." when longer.
std::string fallback_steps_preview(std::string_view document);

}  // namespace vantrell
