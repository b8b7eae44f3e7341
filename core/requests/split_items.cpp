#include "core/requests/split_items.h"

#include <unordered_set>

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/host/host_events.h"
#include "core/host/request_params.h"
#include "core/model/clip_record_builders.h"
#include "core/model/content_hash.h"
#include "core/model/identity_key.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/requests/history_items.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"

namespace vantrell {

namespace {

constexpr std::string_view kSplitLinesFailed = "Split lines failed.";
constexpr std::string_view kSplitFilesFailed = "Split files failed.";

// The record, with a missing one reported as the split's own failure.
Result<ClipRecord> load_for_split(const Host& host, std::string_view id, std::string_view failure) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  auto record = get_clip_record(*locked, id);
  if (!record) {
    if (record.error().kind == ErrorKind::NotFound) return fail(Error::other(std::string(failure)));
    return fail(Error::other(describe_store_error(record.error())));
  }
  return record;
}

// Every CR and every LF separates; blank pieces are dropped, kept ones stay
// untrimmed.
std::vector<std::string> non_blank_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    const std::string_view piece = text.substr(start, i - start);
    if (!text::is_blank(piece)) lines.emplace_back(piece);
    start = i + 1;
  }
  return lines;
}

ClipRecord file_record(const std::string& path) {
  ClipRecord record;
  record.id = new_uuid_v4_hyphenated();
  record.kind = ClipKind::FileClipItem;
  record.file_paths = {path};
  record.body_text = path;
  record.content_hash = content_hash_files(record.file_paths);
  record.source_process_name = "split";
  return record;
}

json::Value count_reply(std::size_t count) {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  reply.push_back("count", json::Value(count));
  return json::Value(std::move(reply));
}

Result<json::Value> store_split(const Host& host, std::vector<ClipRecord> records) {
  VANTRELL_ASSIGN_OR_RETURN(auto ids, persist_new_records(host, std::move(records)));
  cancel_fifo_for_new_copy(host);
  return count_reply(ids.size());
}

}  // namespace

Result<json::Value> split_item_lines(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  VANTRELL_ASSIGN_OR_RETURN(auto record, load_for_split(host, id, kSplitLinesFailed));
  const bool textual = record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
                       record.kind == ClipKind::QQRichTextItem;
  if (!textual) return fail(Error::other(std::string(kSplitLinesFailed)));
  std::vector<ClipRecord> records;
  for (std::string& line : non_blank_lines(record.body_text.value_or(""))) {
    records.push_back(derive_text_record(std::move(line), "split", host.shared->clock));
  }
  if (records.empty()) return fail(Error::other(std::string(kSplitLinesFailed)));
  return store_split(host, std::move(records));
}

Result<json::Value> split_item_files(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, param_item_id(params));
  VANTRELL_ASSIGN_OR_RETURN(auto record, load_for_split(host, id, kSplitFilesFailed));
  if (record.kind != ClipKind::FileClipItem || record.file_paths.size() <= 1) {
    return fail(Error::other(std::string(kSplitFilesFailed)));
  }
  std::vector<ClipRecord> records;
  for (const std::string& path : record.file_paths) {
    if (!text::is_blank(path)) records.push_back(file_record(path));
  }
  if (records.empty()) return fail(Error::other(std::string(kSplitFilesFailed)));
  return store_split(host, std::move(records));
}

Result<json::Value> remove_duplicate_items(const Host& host, const json::Value& params) {
  const json::Value* scope = params.is_object() ? params.find("scope") : nullptr;
  const bool selected = scope && scope->as_string() && text::equals_ascii_ci(*scope->as_string(), "selected");
  const std::vector<std::string> ids = param_item_ids(params);
  platform::FileSystem& fs = *host.shared->desktop->fs;
  std::vector<std::string> removed;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    std::vector<ClipRecord> candidates;
    if (selected && !ids.empty()) {
      candidates = load_items_by_ids(*locked, ids);
    } else {
      VANTRELL_ASSIGN_OR_RETURN(candidates, load_history_records(*locked));
    }
    std::unordered_set<std::string> seen;
    for (const ClipRecord& record : candidates) {
      if (!seen.insert(record_content_identity(record, fs)).second) removed.push_back(record.id);
    }
    if (!removed.empty()) {
      if (auto deleted = delete_clip_records(*locked, removed); !deleted) return fail(deleted.error());
    }
  }
  if (!removed.empty()) notify_clip_changed(*host.shared, {}, removed, host_item_services(host));
  return count_reply(removed.size());
}

void register_split_item_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.items.splitLines"] = &split_item_lines;
  handlers["clip.items.splitFiles"] = &split_item_files;
  handlers["clip.items.distinct"] = &remove_duplicate_items;
}

}  // namespace vantrell
