#pragma once

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/store/history_store.h"

// Records of the newer layout keep their files as locators; before a record
// leaves the store for display, paste, drag or sending, its references are
// resolved under the data root (and, for output, its files proven usable).
// Callers check `store.newer_layout` first.
namespace vantrell::newer_layout {

Result<ClipRecord> localize_record_content(HistoryStore& store, const ClipRecord& record);
Result<FavorRecord> localize_favor_content(HistoryStore& store, const FavorRecord& favorite);
Result<ClipRecord> prepare_record_for_output(HistoryStore& store, const ClipRecord& record);
Result<FavorRecord> prepare_favor_for_output(HistoryStore& store, const FavorRecord& favorite);

}  // namespace vantrell::newer_layout
