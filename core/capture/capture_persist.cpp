#include "core/capture/capture_persist.h"

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/clipboard_formats/capture_exclusion.h"
#include "core/list_items/change_payloads.h"
#include "core/model/identity_key.h"
#include "core/model/same_content.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"
#include "core/store/image_identity.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kClipboardTarget = "vantrell_core::clipboard";

using Ids = std::unordered_set<std::string>;

bool layer_active(const HistoryStore& store) { return store.newer_layout != nullptr; }

Result<bool> is_earlier_copy(HistoryStore& store, const ClipRecord& earlier, const ClipRecord& record,
                             bool image_path) {
  if (image_path && earlier.kind == ClipKind::ImageClipItem) return same_exact_image(store, earlier, record);
  if (layer_active(store) && earlier.kind == ClipKind::FileClipItem && record.kind == ClipKind::FileClipItem) {
    return text::equals_ascii_ci(record_identity_key(earlier), record_identity_key(record));
  }
  return records_same_content(earlier, record, *store.fs);
}

Result<ClipRecord> insert(HistoryStore& store, const ClipRecord& record) {
  auto id = insert_clip_record(store, record);
  if (!id) return std::unexpected(id.error());
  if (layer_active(store)) return get_clip_record(store, record.id);
  return record;
}

Result<ClipRecord> bump(HistoryStore& store, const ClipRecord& earlier, const ClipRecord& record, const Clock& clock) {
  auto stored = get_clip_record(store, earlier.id);
  if (!stored) return std::unexpected(stored.error());
  const UtcDateTime now = clock.now_utc();
  stored->create_time = now;
  stored->update_time = now;
  if (auto updated = update_clip_record(store, *stored); !updated) return std::unexpected(updated.error());
  if (layer_active(store)) return get_clip_record(store, earlier.id);
  discard_duplicate_image_file(*store.fs, record, *stored);
  return std::move(*stored);
}

Result<ClipRecord> store_or_bump(HistoryStore& store, const ClipRecord& record, const Ids& pending_clear,
                                 bool allow_duplicates, bool image_path, const Clock& clock) {
  auto newest = latest_clip_records(store);
  if (!newest) return std::unexpected(newest.error());
  if (allow_duplicates) return insert(store, record);
  const std::size_t window = std::min(newest->size(), kDedupWindow);
  for (std::size_t i = 0; i < window; ++i) {
    const ClipRecord& earlier = (*newest)[i];
    if (pending_clear.contains(earlier.id)) continue;
    auto same = is_earlier_copy(store, earlier, record, image_path);
    if (!same) return std::unexpected(same.error());
    if (*same) return bump(store, earlier, record, clock);
  }
  return insert(store, record);
}

Result<ClipRecord> attempt(const CapturePersistInputs& inputs, const ClipRecord& record, const Ids& pending_clear,
                           bool allow_duplicates) {
  const bool image_path = record.kind == ClipKind::ImageClipItem && !allow_duplicates;
  auto store = inputs.store.lock();
  if (!image_path) return store_or_bump(*store, record, pending_clear, allow_duplicates, false, *inputs.clock);
  auto transaction = begin_checked_transaction(*store);
  if (!transaction) return std::unexpected(transaction.error());
  auto stored = store_or_bump(*store, record, pending_clear, false, true, *inputs.clock);
  if (!stored) return stored;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return stored;
}

}  // namespace

std::optional<ClipRecord> persist_capture(ClipRecord record, std::optional<OneShotAction> deferred_action,
                                          const CapturePersistInputs& inputs) {
  const CaptureSettingsCells& settings = inputs.settings;
  {
    std::lock_guard lock(settings.black_list->mutex);
    if (is_process_excluded(record.source_process_name, settings.black_list->text)) return std::nullopt;
  }
  if (record.kind == ClipKind::StepClipItem && !settings.collect_steps->load()) return std::nullopt;
  const Ids pending_clear = settings.pending_clear_ids->snapshot();
  const bool allow_duplicates = settings.allow_duplicate_copy->load();

  std::optional<ClipRecord> stored;
  for (int n = 1; n <= kPersistAttempts; ++n) {
    auto result = attempt(inputs, record, pending_clear, allow_duplicates);
    if (result) {
      stored = std::move(*result);
      break;
    }
    log::target(kClipboardTarget)
        .warn("Failed to persist clipboard capture error={} attempt={}", result.error().to_string(), n);
    if (n < kPersistAttempts) inputs.clock->sleep_for(kPersistRetryDelay);
  }
  if (!stored) {
    notify_persist_failed(inputs.sink);
    return std::nullopt;
  }
  const ClipRecord records[] = {*stored};
  emit_host_event(inputs.sink, "clipChanged",
                  clip_changed_payload(records, {}, *inputs.clock, inputs.item_services));
  if (deferred_action && *deferred_action) (*deferred_action)();
  notify_record_captured(inputs.sink, *stored);
  return stored;
}

}  // namespace vantrell
