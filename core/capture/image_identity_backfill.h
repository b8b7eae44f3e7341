#pragma once

#include <cstdint>

#include "core/base/error.h"
#include "core/model/item_version_key.h"
#include "core/records/clip_record.h"
#include "core/store/shared_history_store.h"

// Before an image is stored, the pixel identities that the newest image
// records lack are computed and saved, so that the duplicate check under the
// store lock only compares stored texts. Files are read and decoded outside
// the store lock, within fixed budgets; a file that cannot be used is
// skipped, and only store errors reach the caller.
namespace vantrell {

struct ImageBackfillBudget {
  std::size_t records = 20;
  std::uint64_t total_bytes = 67'108'864;
  std::uint64_t file_bytes = 33'554'432;
  std::uint64_t pixels = 80'000'000;
  std::uint64_t dimension_bytes = 536'870'912;
};

// For an image record: saves the missing identities of the record and of the
// image records among the newest, and returns the version keys of the image
// records it examined (the record's own included). Any other record: no store
// access and no keys.
Result<ItemVersionKeys> backfill_image_identities(const SharedHistoryStore& store, const ClipRecord& record,
                                                  const ImageBackfillBudget& budget = {});

}  // namespace vantrell
