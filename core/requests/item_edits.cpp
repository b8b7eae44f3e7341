#include "core/requests/item_edits.h"

#include "core/base/text.h"
#include "core/clipboard_out/record_payload.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/host/request_params.h"
#include "core/host/rich_text_output.h"
#include "core/list_items/item_detail.h"
#include "core/model/content_hash.h"
#include "core/requests/history_items.h"
#include "core/settings/request_params.h"
#include "core/store/history_records.h"
#include "core/store/record_dispatch.h"


namespace vantrell {

namespace {

std::optional<std::string> text_param(const json::Value& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  const json::Value* value = params.find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return *value->as_string();
}

Result<ClipRecord> load_for_edit(HistoryStore& store, std::string_view id) {
  auto record = get_clip_record(store, id);
  if (!record) return fail(Error::other(describe_store_error(record.error())));
  return record;
}

bool carries_body_text(ClipKind kind) {
  return kind == ClipKind::TextClipItem || kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem;
}

void apply_title_and_body(ClipRecord& record, const json::Value& params) {
  if (const auto title = text_param(params, "title")) {
    if (text::is_blank(*title)) {
      record.title.reset();
    } else {
      record.title = *title;
    }
  }
  if (const auto body = text_param(params, "bodyText"); body && carries_body_text(record.kind)) {
    record.body_text = *body;
    record.content_hash = content_hash_text(*body);
  }
}

void apply_file_paths(ClipRecord& record, const json::Value& params) {
  const json::Value* list = params.is_object() ? params.find("filePaths") : nullptr;
  if (record.kind != ClipKind::FileClipItem || !list || !list->is_array()) return;
  std::vector<std::string> paths;
  for (const json::Value& element : *list->as_array()) {
    if (!element.is_string()) continue;
    std::string path(text::trim(*element.as_string()));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  record.content_hash = content_hash_files(paths);
  record.file_paths = std::move(paths);
}

// The title patch a newer-layout record stores with; older records carry
// the title in the record itself.
Result<TextPatch> title_patch(const ClipRecord& record, const json::Value& params) {
  if (!is_core_layout_record(record)) return TextPatch{};
  const json::Value* value = params.is_object() ? params.find("title") : nullptr;
  VANTRELL_ASSIGN_OR_RETURN(auto change, parse_title_param(value, false));
  if (std::holds_alternative<TitleCleared>(change)) return TextPatch{TextPatch::Op::Clear, {}};
  if (const auto* text = std::get_if<std::string>(&change)) return TextPatch{TextPatch::Op::Set, *text};
  return TextPatch{};
}

}  // namespace

Result<json::Value> patch_item(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  std::string data_root;
  {
    auto state = lock_host_state(*host.shared);
    data_root = state->paths.root;
  }
  const SharedHistoryStore store = store_handle(*host.shared);

  // Pictures of a new rich text are saved before the store is locked; the
  // revision is checked again under the lock before anything is written.
  std::optional<RichTextOutput> rich;
  if (const auto rich_text = text_param(params, "qqRichText")) {
    ClipRecord current;
    {
      auto locked = store.lock();
      VANTRELL_ASSIGN_OR_RETURN(current, load_for_edit(*locked, id));
    }
    VANTRELL_TRY(check_clip_revision(params, current, current.storage_revision));
    if (current.kind == ClipKind::QQRichTextItem) {
      VANTRELL_ASSIGN_OR_RETURN(rich, build_rich_text_output(*host.shared->desktop->fs, current.source_process_name,
                                                             *rich_text, data_root, is_core_layout_record(current)));
    }
  }

  ClipRecord stored;
  {
    auto locked = store.lock();
    VANTRELL_ASSIGN_OR_RETURN(auto record, load_for_edit(*locked, id));
    VANTRELL_TRY(check_clip_revision(params, record, record.storage_revision));
    apply_title_and_body(record, params);
    if (record.kind == ClipKind::HtmlClipItem || record.kind == ClipKind::QQRichTextItem) {
      resolve_html_source_url(record.html_data, record.html_source_url, text_param(params, "htmlData"),
                              text_param(params, "htmlSourceUrl"));
    }
    if (record.kind == ClipKind::QQRichTextItem && rich) {
      record.qq_rich_text = rich->rich_text;
      if (!rich->plain_text.empty()) record.body_text = rich->plain_text;
    }
    apply_file_paths(record, params);
    record.update_time = host.shared->clock.now_utc();
    VANTRELL_ASSIGN_OR_RETURN(auto title, title_patch(record, params));
    if (auto written = update_history_record(*locked, record, title); !written) return fail(written.error());
    VANTRELL_ASSIGN_OR_RETURN(stored, get_clip_record(*locked, id));
  }
  const ItemServices services = host_item_services(host);
  notify_clip_changed(*host.shared, std::span(&stored, 1), {}, services);
  return clip_item_detail_to_value(to_clipboard_item_detail(stored, services));
}

void register_item_edit_requests(HostRegistrations& registrations) {
  registrations.services.request_handlers["clip.items.patch"] = &patch_item;
}

}  // namespace vantrell
