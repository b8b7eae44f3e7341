#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/records/tovrask_steps.h"

namespace vantrell {

// The summary of a steps document as the JSON object the UI shows:
// stepCount, variableCount, previewLines (icon, title, summary, displayText,
// summarySuffix, disabled), previewText, primaryIcon, stats (count,
// variableCount) and statsLabel, in this order.
json::Value steps_summary_to_value(const StepsSummary& summary);

// The summary of the steps text as that object.
json::Value steps_presentation_value(std::string_view steps_document);

}  // namespace vantrell
