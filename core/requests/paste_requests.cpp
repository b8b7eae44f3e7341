#include "core/requests/paste_requests.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"
#include "core/host/host_helpers.h"
#include "core/host/request_params.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/usage_recording.h"
#include "core/paste/paste_target.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "core/store/history_records.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

Error failed() { return Error::other(std::string(kOperationFailedMessage)); }

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", true);
  return json::Value(std::move(reply));
}

PasteRequest request_from_config(const Host& host, bool with_delay) {
  const auto state = lock_host_state(*host.shared);
  const auto& clip = state->config.clip;
  PasteRequest request;
  request.shift_insert_processes = clip.use_shift_insert_to_paste_proc;
  request.paste_delay_ms = !with_delay ? 0 : (clip.default_paste_delay >= 51 ? clip.default_paste_delay : 50);
  request.append_new_line = clip.paste_with_new_line;
  request.standard_text = clip.standard_paste;
  request.plain_text_only = clip.plain_text_paste_by_default;
  return request;
}

// The records as the store hands them out for use, in order; the first
// failure's text.
Result<std::vector<ClipRecord>> prepare_records(const Host& host, const std::vector<ClipRecord>& records) {
  std::vector<ClipRecord> prepared;
  prepared.reserve(records.size());
  for (const ClipRecord& record : records) {
    auto ready = store_lookup_record(*host.shared, record);
    if (!ready) return fail(Error::other(std::move(ready.error())));
    prepared.push_back(std::move(*ready));
  }
  return prepared;
}

std::vector<ClipRecord> load_records(const Host& host, const std::vector<std::string>& ids) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  return load_items_by_ids(*locked, ids);
}

void record_uses(const Host& host, const std::vector<ClipRecord>& records) {
  for (const ClipRecord& record : records) record_clip_usage(host, record.id);
}

std::string param_mode(const json::Value& params) {
  const json::Object* object = params.as_object();
  const json::Value* mode = object != nullptr ? object->find("mode") : nullptr;
  const std::string* text = mode != nullptr ? mode->as_string() : nullptr;
  return text != nullptr ? *text : "selection";
}

bool has_text_payload(ClipKind kind) {
  return kind == ClipKind::TextClipItem || kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem;
}

}  // namespace

// The program the user works in: the window in front when it is not one of
// this program's, else the remembered paste target.
Result<PasteTarget> external_paste_target(const Host& host) {
  const DesktopIo io = host_desktop_io(host);
  const platform::Hwnd front = io.desktop.windows->foreground_window();
  std::optional<PasteTarget> remembered;
  bool front_is_own = false;
  {
    auto state = lock_host_state(*host.shared);
    if (const SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>()) {
      front_is_own = front != 0 && is_program_window(*surfaces, io, front);
      remembered = surfaces->remembered_paste_target;
    }
  }
  if (front != 0 && !front_is_own) return verify_paste_target(io, front);
  return verify_paste_target(io, remembered ? remembered->window : 0);
}

PasteRequest clip_paste_request(const Host& host) { return request_from_config(host, true); }
PasteRequest clip_paste_request_without_delay(const Host& host) { return request_from_config(host, false); }

MergedRecords merge_records_for_paste(const std::vector<ClipRecord>& records) {
  MergedRecords merged;
  bool first_text = true;
  const auto add_path = [&](const std::string& path) {
    if (path.empty()) return;
    if (std::find(merged.paths.begin(), merged.paths.end(), path) == merged.paths.end()) merged.paths.push_back(path);
  };
  for (const ClipRecord& record : records) {
    if (has_text_payload(record.kind) && record.body_text && !record.body_text->empty()) {
      if (!first_text) merged.text += "\r\n";
      merged.text += *record.body_text;
      first_text = false;
    } else if (record.kind == ClipKind::ImageClipItem && record.image_path) {
      add_path(*record.image_path);
    } else if (record.kind == ClipKind::FileClipItem) {
      for (const std::string& path : record.file_paths) add_path(path);
    }
  }
  return merged;
}

std::vector<ClipRecord> order_records_by_mode(std::vector<ClipRecord> records, const std::vector<std::string>& ids,
                                              std::string_view mode) {
  const std::string lowered = text::ascii_lower(mode);
  if (lowered == "ascending") {
    std::ranges::stable_sort(records, [](const ClipRecord& a, const ClipRecord& b) {
      return std::tie(a.create_time, a.sub_index) < std::tie(b.create_time, b.sub_index);
    });
  } else if (lowered == "descending") {
    std::ranges::stable_sort(records, [](const ClipRecord& a, const ClipRecord& b) {
      return std::tie(b.create_time, b.sub_index) < std::tie(a.create_time, a.sub_index);
    });
  } else {
    const auto first_mention = [&](const ClipRecord& record) {
      return std::ranges::find(ids, record.id) - ids.begin();
    };
    std::ranges::stable_sort(records, [&](const ClipRecord& a, const ClipRecord& b) {
      return first_mention(a) < first_mention(b);
    });
  }
  return records;
}

Status execute_clip_paste(const Host& host, const std::vector<ClipRecord>& records, const json::Value& /*params*/,
                          PasteRequest request) {
  if (records.empty()) return fail(failed());
  VANTRELL_ASSIGN_OR_RETURN(const std::vector<ClipRecord> prepared, prepare_records(host, records));
  const DesktopIo io = host_desktop_io(host);
  if (request.target) {
    VANTRELL_TRY(run_native_input_job(host, [&]() -> Status {
      VANTRELL_TRY(verify_paste_target_focus(io, request.target->window, request.target->process_id));
      return {};
    }));
  } else {
    VANTRELL_ASSIGN_OR_RETURN(request.target, external_paste_target(host));
  }
  // From here the road's own texts are dropped: the caller sees one failure.
  Status pasted;
  if (prepared.size() == 1) {
    pasted = paste_record_into_target(host, request, prepared.front());
  } else {
    const MergedRecords merged = merge_records_for_paste(prepared);
    if (merged.text.empty() && merged.paths.empty()) return fail(failed());
    pasted = paste_formats_into_target(host, request, merged.text, merged.paths);
  }
  if (!pasted) return fail(failed());
  record_uses(host, records);
  return {};
}

Status copy_records_to_clipboard(const Host& host, const std::vector<ClipRecord>& records,
                                 const PasteRequest& request) {
  if (records.empty()) return fail(failed());
  if (records.size() == 1) return copy_record_to_clipboard(host, request, records.front());
  const MergedRecords merged = merge_records_for_paste(records);
  return copy_formats_to_clipboard(host, merged.text, merged.paths);
}

Result<json::Value> clip_items_paste(const Host& host, const json::Value& params,
                                     const std::optional<PasteTarget>& target) {
  VANTRELL_ASSIGN_OR_RETURN(const std::string id, require_string_param(params, "id"));
  PasteRequest request = clip_paste_request(host);
  request.target = target;
  Result<ClipRecord> record = [&] {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    return get_clip_record(*locked, id);
  }();
  if (!record) return fail(Error::other(describe_store_error(record.error())));
  VANTRELL_TRY(execute_clip_paste(host, {*record}, params, std::move(request)));
  return ok_reply();
}

Result<json::Value> clip_items_paste_batch(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(const std::vector<std::string> ids, require_item_ids(params));
  const std::string mode = param_mode(params);
  PasteRequest request = clip_paste_request(host);
  std::vector<ClipRecord> records = load_records(host, ids);
  if (records.empty()) return fail(failed());
  records = order_records_by_mode(std::move(records), ids, mode);
  VANTRELL_TRY(execute_clip_paste(host, records, params, std::move(request)));
  return ok_reply();
}

Result<json::Value> clip_items_paste_plain_text(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(const std::vector<std::string> ids, require_item_ids(params));
  const std::vector<ClipRecord> records = load_records(host, ids);
  if (records.empty()) return fail(failed());
  const std::string text = merge_records_for_paste(records).text;
  if (text.empty()) return fail(failed());
  PasteRequest request = clip_paste_request(host);
  VANTRELL_ASSIGN_OR_RETURN(request.target, external_paste_target(host));
  if (!paste_text_into_target(host, request, text)) return fail(failed());
  record_uses(host, records);
  return ok_reply();
}

Result<json::Value> clip_items_copy(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(const std::vector<std::string> ids, require_item_ids(params));
  const PasteRequest request = clip_paste_request(host);
  const std::vector<ClipRecord> records = load_records(host, ids);
  auto prepared = prepare_records(host, records);
  if (!prepared || !copy_records_to_clipboard(host, *prepared, request)) return fail(failed());
  return ok_reply();
}

void register_paste_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers.emplace("clip.items.paste",
                   [](const Host& host, const json::Value& params) { return clip_items_paste(host, params); });
  handlers.emplace("clip.items.paste.batch", clip_items_paste_batch);
  handlers.emplace("clip.items.paste.plainText", clip_items_paste_plain_text);
  handlers.emplace("clip.items.paste.standardText", clip_items_paste_plain_text);
  handlers.emplace("clip.items.copy", clip_items_copy);
}

}  // namespace vantrell
