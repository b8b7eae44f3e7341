#include "core/list_items/steps_summary_value.h"

#include <utility>

namespace vantrell {

json::Value steps_summary_to_value(const StepsSummary& summary) {
  json::Array lines;
  lines.reserve(summary.preview_lines.size());
  for (const StepPreviewLine& line : summary.preview_lines) {
    json::Object object;
    object.push_back("icon", json::Value(line.icon));
    object.push_back("title", json::Value(line.title));
    object.push_back("summary", json::Value(line.summary));
    object.push_back("displayText", json::Value(line.display_text));
    object.push_back("summarySuffix", json::Value(line.summary_suffix));
    object.push_back("disabled", json::Value(line.disabled));
    lines.push_back(json::Value(std::move(object)));
  }
  json::Object stats;
  stats.push_back("count", json::Value(summary.step_count));
  stats.push_back("variableCount", json::Value(summary.variable_count));

  json::Object object;
  object.push_back("stepCount", json::Value(summary.step_count));
  object.push_back("variableCount", json::Value(summary.variable_count));
  object.push_back("previewLines", json::Value(std::move(lines)));
  object.push_back("previewText", json::Value(summary.preview_text));
  object.push_back("primaryIcon", json::Value(summary.primary_icon));
  object.push_back("stats", json::Value(std::move(stats)));
  object.push_back("statsLabel", json::Value(steps_stats_label(summary)));
  return json::Value(std::move(object));
}

json::Value steps_presentation_value(std::string_view steps_document) {
  return steps_summary_to_value(summarize_action_steps(steps_document));
}

}  // namespace vantrell
