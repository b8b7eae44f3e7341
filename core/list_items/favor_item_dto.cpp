#include "core/list_items/favor_item_dto.h"

#include <utility>

#include "core/base/text.h"
#include "core/list_items/im_rich_fields.h"
#include "core/list_items/item_detail.h"
#include "core/list_items/list_text.h"
#include "core/list_items/steps_summary_value.h"
#include "core/json/json_field_writers.h"
#include "core/model/favor_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool carries_body(ClipKind kind) {
  return kind == ClipKind::TextClipItem || kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem;
}

bool carries_html(ClipKind kind) { return kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem; }

std::optional<std::string> only_for(bool condition, const std::optional<std::string>& value) {
  return condition ? value : std::nullopt;
}

void write_segments(json::Object& object, const ImRichFields& rich) {
  json::write_optional_text_field(object, "imRichOrigin", rich.origin);
  json::write_json_list_field(object, "imRichSegments", rich.segments);
}

}  // namespace

std::string favor_type_name(const FavorRecord& favor, const ItemServices& services) {
  return std::string(favor_kind_label(favor, services.fs));
}

FavorItemDto to_favor_item_dto(const FavorRecord& favor, std::uint32_t children_count, const ItemServices& services) {
  FavorItemDto item;
  item.id = favor.id;
  item.parent_id = favor.parent_id.value_or("");
  item.title = favor.name;
  item.summary = favor_item_display_text(favor);
  item.kind = favor_type_name(favor, services);
  item.is_folder = favor.is_folder;
  item.children_count = saturating_i32(children_count);
  item.create_time = favor.create_time;
  item.update_time = favor.update_time;
  item.source_process_name = favor.source_process_name;
  if (favor.kind == ClipKind::FileClipItem) {
    item.file_paths = non_blank_file_paths(favor.file_paths);
    item.file_count = saturating_i32(item.file_paths.size());
  }
  // Favourites count UTF-16 code units, as their editor does.
  if (carries_body(favor.kind)) item.text_length = saturating_i32(text::utf16_length(favor.body_text.value_or("")));
  ImRichFields rich = im_rich_fields(favor.kind == ClipKind::QQRichTextItem, favor.source_process_name,
                                     favor.qq_rich_text, /*preview=*/true, /*blank_check=*/true, services);
  item.im_rich_origin = std::move(rich.origin);
  item.im_rich_segments = std::move(rich.segments);
  return item;
}

json::Value favor_item_detail_value(const FavorRecord& favor, const ItemServices& services) {
  const std::string raw_json = favor_record_to_json(favor);
  const std::string revision = stored_record_revision(favor.storage_revision, raw_json);
  const ClipKind kind = favor.kind;

  json::Object object;
  object.reserve(27);
  json::write_text_field(object, "id", favor.id);
  json::write_text_field(object, "parentId", favor.parent_id.value_or(""));
  json::write_text_field(object, "title", favor.name);
  json::write_text_field(object, "summary", favor_item_display_text(favor));
  json::write_text_field(object, "kind", favor.is_folder ? "FavoriteClipItem" : clip_kind_name(kind));
  json::write_bool_field(object, "isFolder", favor.is_folder);
  json::write_text_list_field(object, "children", favor.children);
  json::write_utc_datetime_field(object, "createTime", favor.create_time);
  json::write_utc_datetime_field(object, "updateTime", favor.update_time);
  json::write_text_field(object, "revision", revision);
  json::write_text_field(object, "rawJson", raw_json);
  json::write_optional_text_field(object, "bodyText", only_for(carries_body(kind), favor.body_text));
  json::write_optional_text_field(object, "htmlData", only_for(carries_html(kind), favor.html_data));
  json::write_optional_text_field(
      object, "htmlSourceUrl",
      only_for(carries_html(kind) && favor.html_source_url && !text::is_blank(*favor.html_source_url),
               favor.html_source_url));
  json::write_optional_text_field(object, "qqRichText", only_for(kind == ClipKind::QQRichTextItem, favor.qq_rich_text));
  json::write_text_list_field(
      object, "filePaths",
      kind == ClipKind::FileClipItem ? non_blank_file_paths(favor.file_paths) : std::vector<std::string>{});
  json::write_optional_text_field(object, "linkUrl", only_for(kind == ClipKind::LinkClipItem, favor.body_text));
  json::write_optional_text_field(object, "linkTitle",
                                  only_for(kind == ClipKind::LinkClipItem, std::optional<std::string>(favor.name)));
  json::write_optional_text_field(object, "command", only_for(kind == ClipKind::CmdClipItem, favor.body_text));
  json::write_optional_text_field(object, "stepData", only_for(kind == ClipKind::StepClipItem, favor.body_text));
  object.push_back("stepPresentation", kind == ClipKind::StepClipItem && favor.body_text
                                           ? steps_presentation_value(*favor.body_text)
                                           : json::Value());

  std::optional<std::string> action_id;
  std::optional<std::string> action_title;
  std::optional<std::string> execute_param;
  std::optional<std::string> action_icon;
  if (kind == ClipKind::ActionClipItem) {
    auto action = parse_tovrask_action_data(favor.body_text.value_or(""));
    if (action) {
      if (auto id = check_action_id(action->id)) action_id = std::move(*id);
      if (action->icon && !text::is_blank(*action->icon)) action_icon = action->icon;
    }
    action_title = action && action->title ? *action->title : favor.name;
    execute_param = favor.execute_param;
  }
  json::write_optional_text_field(object, "actionId", action_id);
  json::write_optional_text_field(object, "actionTitle", action_title);
  json::write_optional_text_field(object, "executeParam", execute_param);
  json::write_optional_text_field(object, "actionIcon", action_icon);

  write_segments(object, im_rich_fields(kind == ClipKind::QQRichTextItem, favor.source_process_name, favor.qq_rich_text,
                                        /*preview=*/false, /*blank_check=*/false, services));
  return json::Value(std::move(object));
}

}  // namespace vantrell
