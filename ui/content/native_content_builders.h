#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/clip_list_item.h"
#include "ui/content/native_content_files.h"
#include "ui/content/native_content_model.h"

// The one value a row draws for an item's content instead of plain text:
// text with links and hits, rich segments, the lines of an action's steps,
// file chips, or one path. Pure functions; they run on any thread.
namespace vantrell::ui {

using InlineText = ContentText;
using RichSegment = ContentLine;

struct StepPreviewLine {
  std::string label;
  std::string detail;
  std::string icon;
  bool disabled = false;
  friend bool operator==(const StepPreviewLine&, const StepPreviewLine&) = default;
};

struct StepPresentation {
  std::vector<StepPreviewLine> lines;
  std::string preview_text;
  std::string stats_label;
  friend bool operator==(const StepPresentation&, const StepPresentation&) = default;
};

struct TextContent {
  InlineText text;
};
struct RichSegmentsContent {
  std::vector<RichSegment> segments;
};
struct StepsContent {
  StepPresentation steps;
};
struct FilesContent {
  FileListContent chips;
  bool text_only = false;
};
struct FilePathContent {
  PathTextContent path;
};

using NativeContent = std::variant<TextContent, RichSegmentsContent, StepsContent, FilesContent, FilePathContent>;

inline constexpr std::string_view kDefaultStepIcon = "fa:Light_ListOl";

// Hits are UTF-16 (start, end) pairs of `text`.
std::optional<NativeContent> native_content_for_item(const ClipboardItemDto& item, bool text_only,
                                                     std::string_view text,
                                                     const std::vector<std::pair<std::int32_t, std::int32_t>>& hits);
std::optional<StepPresentation> parse_step_presentation(const json::Value& value);
bool content_needs_resources(const NativeContent& content);

}  // namespace vantrell::ui
