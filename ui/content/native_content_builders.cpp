#include "ui/content/native_content_builders.h"

#include "core/base/text.h"

namespace vantrell::ui {
namespace {

// A missing value or one of another type reads as empty.
std::string string_of(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

StepPreviewLine read_step_line(const json::Value& value, std::string_view primary_icon) {
  StepPreviewLine line;
  if (!value.is_object()) {
    line.label = "\xE2\x80\x94";
    line.icon = primary_icon.empty() ? std::string(kDefaultStepIcon) : std::string(primary_icon);
    return line;
  }
  std::string title_raw = string_of(value, "title");
  std::string display_raw = string_of(value, "displayText");
  std::string_view title = text::trim(title_raw);
  std::string_view display = text::trim(display_raw);
  line.label = !title.empty() ? std::string(title) : !display.empty() ? std::string(display) : "\xE2\x80\x94";
  std::string suffix_raw = string_of(value, "summarySuffix");
  std::string summary_raw = string_of(value, "summary");
  std::string_view suffix = text::trim(suffix_raw);
  std::string_view summary = text::trim(summary_raw);
  if (!suffix.empty()) {
    line.detail = std::string(suffix);
  } else if (!summary.empty() && summary != title) {
    line.detail = ": " + std::string(summary);
  }
  std::string icon = string_of(value, "icon");
  line.icon = !icon.empty() ? icon : !primary_icon.empty() ? std::string(primary_icon) : std::string(kDefaultStepIcon);
  const json::Value* disabled = value.find("disabled");
  const bool* flag = disabled ? disabled->as_bool() : nullptr;
  line.disabled = flag && *flag;
  return line;
}

bool has_image_segment(const RichSegmentsContent& rich) {
  for (const auto& segment : rich.segments) {
    if (const auto* image = std::get_if<ImageLine>(&segment); image && image->path) return true;
  }
  return false;
}

}  // namespace

std::optional<StepPresentation> parse_step_presentation(const json::Value& value) {
  if (!value.is_object()) return std::nullopt;
  std::string primary_icon = string_of(value, "primaryIcon");
  StepPresentation out;
  if (const json::Value* lines = value.find("previewLines"); lines && lines->as_array()) {
    for (const auto& line : *lines->as_array()) out.lines.push_back(read_step_line(line, primary_icon));
  }
  out.preview_text = string_of(value, "previewText");
  out.stats_label = std::string(text::trim(string_of(value, "statsLabel")));
  if (out.lines.empty() && text::trim(out.preview_text).empty()) return std::nullopt;
  return out;
}

std::optional<NativeContent> native_content_for_item(const ClipboardItemDto& item, bool text_only,
                                                     std::string_view text,
                                                     const std::vector<std::pair<std::int32_t, std::int32_t>>& hits) {
  switch (item.kind) {
    case ClipKind::FileClipItem:
      return FilesContent{build_file_list_content(item.file_paths, false, item), text_only};
    case ClipKind::ImageClipItem:
      return std::nullopt;
    case ClipKind::StepClipItem:
      if (item.step_presentation) {
        if (auto steps = parse_step_presentation(*item.step_presentation)) return StepsContent{std::move(*steps)};
      }
      break;
    case ClipKind::QQRichTextItem:
      if (!text_only && !item.im_rich_segments.empty()) {
        return RichSegmentsContent{collect_content_lines(item.im_rich_segments)};
      }
      break;
    default:
      break;
  }
  InlineText inline_text = make_content_text(text, hits);
  if (auto path = detect_path_text(item, inline_text)) return FilePathContent{std::move(*path)};
  return TextContent{std::move(inline_text)};
}

bool content_needs_resources(const NativeContent& content) {
  return std::visit(
      [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, FilesContent>) return !value.chips.entries.empty();
        if constexpr (std::is_same_v<T, FilePathContent>) return true;
        if constexpr (std::is_same_v<T, RichSegmentsContent>) return has_image_segment(value);
        if constexpr (std::is_same_v<T, StepsContent>) return !value.steps.lines.empty();
        return false;
      },
      content);
}

}  // namespace vantrell::ui
