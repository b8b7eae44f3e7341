#include "core/store/file_history_maintenance.h"

#include <algorithm>
#include <unordered_set>

#include "core/base/text.h"
#include "core/store/clip_kind_text.h"
#include "core/store/document_mode.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"
#include "core/store/record_comparison.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

bool is_image_or_file(ClipKind kind) { return kind == ClipKind::ImageClipItem || kind == ClipKind::FileClipItem; }

bool usable(const FileHistoryReplacement& replacement) {
  const ClipRecord& record = replacement.record;
  const bool replaceable = record.kind == ClipKind::ImageClipItem ||
                           (record.kind == ClipKind::FileClipItem && record.file_paths.size() == 1);
  return replaceable && !text::is_blank(replacement.image_path) &&
         platform::is_absolute_windows_path(replacement.image_path) && !text::is_blank(replacement.content_hash);
}

// The stored record, nothing when it is gone.
Result<std::optional<ClipRecord>> stored_record(HistoryStore& store, std::string_view id) {
  auto record = get_clip_record(store, id);
  if (record) return std::optional<ClipRecord>(std::move(*record));
  if (record.error().kind == ErrorKind::NotFound) return std::optional<ClipRecord>();
  return fail(record.error());
}

std::string in_list_sql(std::size_t count) {
  std::string sql = "SELECT id,kind FROM clip_item WHERE id IN (";
  for (std::size_t i = 0; i < count; ++i) sql += i == 0 ? "?" : ",?";
  sql += ')';
  return sql;
}

}  // namespace

Result<std::vector<ClipRecord>> image_file_records_by_ids(HistoryStore& store, std::span<const std::string> ids) {
  std::vector<ClipRecord> records;
  if (store.newer_layout || ids.empty()) return records;
  const std::span<const std::string> considered = ids.first(std::min(ids.size(), kFileHistoryIdsConsidered));

  std::unordered_set<std::string> candidates;
  {
    VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, in_list_sql(considered.size())));
    std::vector<SqlParam> params;
    for (const std::string& id : considered) params.emplace_back(std::string_view(id));
    VANTRELL_TRY(statement.bind(params));
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      VANTRELL_ASSIGN_OR_RETURN(auto kind, statement.text_view(1));
      if (!is_image_or_file(parse_clip_kind(kind))) continue;
      VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text(0));
      candidates.insert(std::move(id));
    }
  }
  for (const std::string& id : considered) {
    if (!candidates.contains(id)) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto record, stored_record(store, id));
    if (record && is_image_or_file(record->kind)) records.push_back(std::move(*record));
  }
  return records;
}

Result<FileHistoryMaintenanceResult> apply_file_history_maintenance(
    HistoryStore& store, std::span<const FileHistoryReplacement> replacements, std::span<const ClipRecord> vanished) {
  FileHistoryMaintenanceResult result;
  if (store.newer_layout) {
    if (replacements.empty() && vanished.empty()) return result;
    return fail(Error::core_storage("File history maintenance is not enabled for the isolated core candidate."));
  }
  if (!std::all_of(replacements.begin(), replacements.end(), usable)) {
    return fail(Error::core_storage("Invalid prepared file history image replacement."));
  }

  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  std::unordered_set<std::string> handled;

  for (const FileHistoryReplacement& replacement : replacements) {
    const std::string& id = replacement.record.id;
    if (!handled.insert(id).second) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto stored, stored_record(store, id));
    if (!stored) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto unchanged, clip_record_unchanged(*stored, replacement.record));
    if (!unchanged) continue;

    ClipRecord record = std::move(*stored);
    record.kind = ClipKind::ImageClipItem;
    record.image_path = replacement.image_path;
    record.file_paths.clear();
    record.content_hash = replacement.content_hash;
    record.perceptual_hash = replacement.perceptual_hash;
    VANTRELL_TRY(update_clip_record(store, record));
    const std::string marker = std::string(kFileHistoryMissingKeyPrefix) + id;
    VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM kv WHERE key=?1", std::string_view(marker)));
    VANTRELL_ASSIGN_OR_RETURN(auto reloaded, get_clip_record(store, id));
    result.updated.push_back(std::move(reloaded));
  }

  for (const ClipRecord& gone : vanished) {
    if (!handled.insert(gone.id).second) continue;
    if (gone.is_top || !is_image_or_file(gone.kind)) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto stored, stored_record(store, gone.id));
    if (!stored || stored->is_top) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto unchanged, clip_record_unchanged(*stored, gone));
    if (!unchanged) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto deleted, delete_clip_record(store, gone.id));
    if (deleted > 0) result.removed_ids.push_back(gone.id);
  }

  VANTRELL_TRY(transaction.commit());
  return result;
}

}  // namespace vantrell
