#include "core/list_items/clip_item_dto.h"

#include <utility>

#include "core/base/text.h"
#include "core/list_items/im_rich_fields.h"
#include "core/list_items/list_highlight.h"
#include "core/list_items/list_text.h"
#include "core/list_items/steps_summary_value.h"
#include "core/model/record_text_forms.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::size_t kListedFilePaths = 10;

bool untitled_image(const ClipRecord& record) {
  return record.kind == ClipKind::ImageClipItem && (!record.title || text::is_blank(*record.title));
}

std::optional<std::int64_t> image_size(const ClipRecord& record, const ItemServices& services) {
  if (services.fs == nullptr || !record.image_path) return std::nullopt;
  const std::string_view path = text::trim(*record.image_path);
  if (path.empty()) return std::nullopt;
  const auto info = services.fs->info(path, /*follow_links=*/true);
  if (!info || info->is_directory()) return std::nullopt;
  return static_cast<std::int64_t>(info->size);
}

void fill_files(ClipboardItemDto& item, const ClipRecord& record, std::optional<std::string_view> query,
                const ItemServices& services) {
  std::vector<std::string> paths = non_blank_file_paths(record.file_paths);
  if (query && !text::is_blank(*query)) {
    std::vector<std::string> kept;
    for (std::string& path : paths) {
      if (services.text_matches_query && services.text_matches_query(*query, {path})) kept.push_back(std::move(path));
    }
    paths = std::move(kept);
  }
  item.file_count = saturating_i32(paths.size());
  if (paths.size() > kListedFilePaths) paths.resize(kListedFilePaths);
  item.file_paths = std::move(paths);
}

// The steps' presentation when it has something to show.
std::optional<json::Value> step_presentation(const ClipRecord& record) {
  if (record.kind != ClipKind::StepClipItem || !record.body_text || text::is_blank(*record.body_text)) {
    return std::nullopt;
  }
  json::Value presentation = steps_presentation_value(*record.body_text);
  if (!presentation.is_object()) return std::nullopt;
  const json::Value* lines = presentation.find("previewLines");
  const json::Value* preview = presentation.find("previewText");
  const bool has_lines = lines && lines->as_array() && !lines->as_array()->empty();
  const bool has_text = preview && preview->as_string() && !text::is_blank(*preview->as_string());
  if (!has_lines && !has_text) return std::nullopt;
  return presentation;
}

}  // namespace

ClipboardItemDto to_clipboard_item_dto(const ClipRecord& record, std::optional<std::string_view> query,
                                       const ItemServices& services) {
  ClipboardItemDto item;
  item.id = record.id;

  if (untitled_image(record)) {
    const std::string name = image_file_name(record.image_path.value_or(""));
    item.title = cut_list_text(name);
    item.summary = item.title;
  } else {
    const bool titled = record.title && !record.title->empty();
    item.title = cut_list_text(titled ? *record.title : record_preview_text(record));
    item.summary = cut_list_text(record_plain_text(record));
  }

  switch (record.kind) {
    case ClipKind::FileClipItem:
      fill_files(item, record, query, services);
      break;
    case ClipKind::ImageClipItem:
      if (record.image_path && !text::is_blank(*record.image_path)) {
        item.file_paths = {*record.image_path};
        item.file_count = 1;
      }
      item.image_size_bytes = image_size(record, services);
      break;
    case ClipKind::QQRichTextItem:
      if (record.qq_rich_text) {
        ImRichContent rich = read_im_rich_content(record.source_process_name, *record.qq_rich_text, services);
        std::vector<std::string> images = segment_value_image_paths(rich.segments);
        if (images.size() > kListedImagePaths) images.resize(kListedImagePaths);
        item.file_count = saturating_i32(images.size());
        item.file_paths = std::move(images);
        if (rich.segments.size() > kPreviewSegments) rich.segments.resize(kPreviewSegments);
        item.im_rich_segments = std::move(rich.segments);
        item.im_rich_origin = std::string(im_flavor_origin_name(rich.flavor));
      }
      break;
    default:
      break;
  }
  if (record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
      record.kind == ClipKind::QQRichTextItem) {
    item.text_length = saturating_i32(text::scalar_count(record.body_text.value_or("")));
  }

  item.step_presentation = step_presentation(record);
  if (item.step_presentation) {
    // The steps' own preview is a better summary than the raw document.
    const json::Value* preview = item.step_presentation->find("previewText");
    if (preview && preview->as_string() && !text::is_blank(*preview->as_string())) {
      item.summary = cut_list_text(*preview->as_string());
    }
  }

  item.display_text = list_display_text(item.title, item.summary);
  HighlightedText highlight = highlight_list_item(record, item.display_text, query, services);
  item.highlighted_text = std::move(highlight.text);
  item.highlight_hit_ranges = std::move(highlight.hits);
  item.is_top = record.is_top;
  item.create_time = record.create_time;
  item.kind = record.kind;
  item.source_process_name = record.source_process_name;
  item.has_details = true;
  return item;
}

}  // namespace vantrell
