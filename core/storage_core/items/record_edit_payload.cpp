#include "core/storage_core/items/record_edit_payload.h"

#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/payload_object.h"

namespace vantrell {

namespace {

// The payload key of the kind's body text; empty for kinds without one.
std::string_view body_text_key(ClipKind kind) {
  switch (kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return "text";
    case ClipKind::LinkClipItem:
      return "url";
    case ClipKind::CmdClipItem:
      return "command";
    case ClipKind::StepClipItem:
    case ClipKind::ActionClipItem:
      return "data";
    case ClipKind::ImageClipItem:
    case ClipKind::FileClipItem:
    case ClipKind::FavoriteClipItem:
      return {};
  }
  return {};
}

bool carries_html(ClipKind kind) { return kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem; }

}  // namespace

Result<void> apply_record_edit_to_payload(std::string_view current_payload, ItemRow& new_row,
                                              const ClipRecord& current, const ClipRecord& requested) {
  if (current.kind != requested.kind) {
    return item_failure("Changing type requires an explicit versioned conversion command.");
  }
  const ClipKind kind = requested.kind;
  VANTRELL_ASSIGN_OR_RETURN(auto parsed, parse_payload_object(current_payload));
  PayloadObject payload = std::move(parsed);
  bool changed = false;

  if (const std::string_view key = body_text_key(kind); !key.empty() && current.body_text != requested.body_text) {
    payload_set_optional_text(payload, key, requested.body_text);
    changed = true;
  }

  struct RichField {
    const std::optional<std::string> ClipRecord::*member;
    std::string_view key;
    bool allowed;
  };
  const RichField rich_fields[] = {
      {&ClipRecord::html_data, "html", carries_html(kind)},
      {&ClipRecord::html_source_url, "sourceUrl", carries_html(kind)},
      {&ClipRecord::qq_rich_text, "xml", kind == ClipKind::QQRichTextItem},
  };
  for (const RichField& field : rich_fields) {
    if (current.*field.member == requested.*field.member) continue;
    if (!field.allowed) return item_failure("Rich payload fields do not belong to this type.");
    payload_set_optional_text(payload, field.key, requested.*field.member);
    changed = true;
  }

  if (current.file_paths != requested.file_paths) {
    if (kind != ClipKind::FileClipItem) return item_failure("File fields do not belong to this type.");
    payload_set_paths(payload, requested.file_paths);
    changed = true;
  }

  if (current.image_path && !requested.image_path) {
    return item_failure(kind == ClipKind::ImageClipItem ? "An image replacement requires a prepared file."
                                                   : "Image fields do not belong to this type.");
  }
  if (current.image_path != requested.image_path) {
    if (kind != ClipKind::ImageClipItem) return item_failure("Image fields do not belong to this type.");
    if (requested.content_hash.empty()) return item_failure("An image replacement requires an explicit content hash.");
    payload_set_text(payload, "sourceLocator", *requested.image_path);
    payload_set_text(payload, "locatorBase",
                     is_absolute_image_locator(*requested.image_path) ? "absolute" : "image_root");
    payload_set_text(payload, "sourceContentHash", requested.content_hash);
    payload_set_text(payload, "perceptualHash", requested.perceptual_hash);
    changed = true;
  }

  if (current.execute_param != requested.execute_param) {
    if (kind != ClipKind::ActionClipItem) return item_failure("Execution parameters do not belong to this type.");
    payload_set_text(payload, "executeParam", requested.execute_param);
    changed = true;
  }

  if (changed) new_row.payload_json = payload_object_text(payload);
  return {};
}

}  // namespace vantrell
