#include "core/model/record_text_forms.h"

#include "core/base/text.h"
#include "core/model/path_file_name.h"
#include "core/records/tovrask_action_data.h"
#include "core/records/tovrask_steps.h"

namespace vantrell {
namespace {

using text::join;
using text::or_empty;

constexpr std::string_view kCommandLabel = "【命令】";
constexpr std::string_view kFavoritesLabel = "【收藏夹】";

std::string action_plain_text(const ClipRecord& record) {
  return "动作：" + action_display_name(record) + "\r\n参数：" + record.execute_param + "\r\n";
}

}  // namespace

std::string_view first_parameter_line(std::string_view parameter) {
  std::string_view line = parameter.substr(0, parameter.find('\n'));
  while (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string action_display_name(const ClipRecord& record) {
  if (auto data = parse_tovrask_action_data(or_empty(record.body_text)); data && data->title) {
    return std::move(*data->title);
  }
  return std::string(or_empty(record.title));
}

std::string record_plain_text(const ClipRecord& record) {
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return std::string(or_empty(record.body_text));
    case ClipKind::ImageClipItem:
      return std::string(or_empty(record.image_path));
    case ClipKind::FileClipItem:
      return join(record.file_paths, ",");
    case ClipKind::LinkClipItem:
      return std::string(or_empty(record.title)) + "\r\n" + std::string(or_empty(record.body_text));
    case ClipKind::CmdClipItem:
      return std::string(kCommandLabel);
    case ClipKind::StepClipItem:
      return action_steps_preview_text(or_empty(record.body_text));
    case ClipKind::ActionClipItem:
      return action_plain_text(record);
    case ClipKind::FavoriteClipItem:
      return std::string(kFavoritesLabel);
  }
  return {};
}

std::string record_preview_text(const ClipRecord& record) {
  switch (record.kind) {
    case ClipKind::ImageClipItem:
      return std::string(or_empty(record.image_path));
    case ClipKind::FileClipItem:
      if (record.file_paths.empty()) return {};
      return path_file_name(record.file_paths.front()).value_or(std::string());
    case ClipKind::LinkClipItem:
      if (record.title && !record.title->empty()) return *record.title;
      return record_plain_text(record);
    case ClipKind::CmdClipItem:
      return std::string(kCommandLabel);
    case ClipKind::ActionClipItem: {
      std::string preview = action_display_name(record);
      if (!record.execute_param.empty()) {
        preview += ':';
        preview += first_parameter_line(record.execute_param);
      }
      return preview;
    }
    default:
      return record_plain_text(record);
  }
}

std::string truncate_with_ellipsis(std::string_view input, std::size_t max_chars) {
  const std::string_view trimmed = text::trim(input);
  const std::string_view kept = text::take_scalars(trimmed, max_chars);
  if (kept.size() == trimmed.size()) return std::string(trimmed);
  return std::string(kept) + "\u2026";
}

std::string record_preview_line(const ClipRecord& record, std::size_t max_chars) {
  if (record.title && !text::is_blank(*record.title)) return truncate_with_ellipsis(*record.title, max_chars);
  switch (record.kind) {
    case ClipKind::ActionClipItem:
      return truncate_with_ellipsis(record_preview_text(record), max_chars);
    case ClipKind::ImageClipItem: {
      auto name = record.image_path ? path_file_name(*record.image_path) : std::nullopt;
      return name ? std::move(*name) : std::string("[image]");
    }
    case ClipKind::FileClipItem: {
      const auto& paths = record.file_paths;
      if (paths.empty()) return "[files]";
      if (paths.size() == 1) return paths.front();
      return paths.front() + " (+" + std::to_string(paths.size() - 1) + ")";
    }
    default:
      return truncate_with_ellipsis(or_empty(record.body_text), max_chars);
  }
}

}  // namespace vantrell
