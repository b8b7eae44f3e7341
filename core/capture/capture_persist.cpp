#include "core/capture/capture_persist.h"

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/capture/image_identity_backfill.h"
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

// The earlier copy among the first 20 of `newest` (pending-clear ids passed
// over but counted), bumped; else the record inserted.
Result<ClipRecord> store_or_bump(HistoryStore& store, const std::vector<ClipRecord>& newest, const ClipRecord& record,
                                 const Ids& pending_clear, bool image_path, const Clock& clock) {
  const std::size_t window = std::min(newest.size(), kDedupWindow);
  for (std::size_t i = 0; i < window; ++i) {
    const ClipRecord& earlier = newest[i];
    if (pending_clear.contains(earlier.id)) continue;
    auto same = is_earlier_copy(store, earlier, record, image_path);
    if (!same) return std::unexpected(same.error());
    if (*same) return bump(store, earlier, record, clock);
  }
  return insert(store, record);
}

Result<ClipRecord> plain_path(const CapturePersistInputs& inputs, const ClipRecord& record, const Ids& pending_clear,
                              bool allow_duplicates) {
  auto store = inputs.store.lock();
  auto newest = latest_clip_records(*store);
  if (!newest) return std::unexpected(newest.error());
  if (allow_duplicates) return insert(*store, record);
  return store_or_bump(*store, *newest, record, pending_clear, false, *inputs.clock);
}

}  // namespace

Result<ClipRecord> persist_image_locked(const CapturePersistInputs& inputs, const ClipRecord& record,
                                        const ItemVersionKeys& prepared, const std::unordered_set<std::string>& pending_clear) {
  auto store = inputs.store.lock();
  auto transaction = begin_checked_transaction(*store);
  if (!transaction) return std::unexpected(transaction.error());
  auto newest = latest_clip_records(*store);
  if (!newest) return std::unexpected(newest.error());
  if (auto checked = check_image_candidates(*store, record, *newest, prepared, pending_clear); !checked) {
    return std::unexpected(checked.error());
  }
  auto stored = store_or_bump(*store, *newest, record, pending_clear, true, *inputs.clock);
  if (!stored) return stored;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return stored;
}

namespace {

// Pixel identities are prepared outside the store lock; under it, the
// candidate check proves that no image record appeared or changed since.
Result<ClipRecord> image_path(const CapturePersistInputs& inputs, const ClipRecord& record, const Ids& pending_clear) {
  auto prepared = backfill_image_identities(inputs.store, record);
  if (!prepared) return std::unexpected(prepared.error());
  return persist_image_locked(inputs, record, *prepared, pending_clear);
}

Result<ClipRecord> attempt(const CapturePersistInputs& inputs, const ClipRecord& record, const Ids& pending_clear,
                           bool allow_duplicates) {
  if (record.kind == ClipKind::ImageClipItem && !allow_duplicates) return image_path(inputs, record, pending_clear);
  return plain_path(inputs, record, pending_clear, allow_duplicates);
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
