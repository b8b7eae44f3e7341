#pragma once

#include <cstddef>
#include <string_view>

#include "core/base/error.h"
#include "core/store/history_store.h"
#include "core/store/projection_columns.h"

// Loading the earlier edition's documents into the projection's cache
// tables: fully at the first build, and afterwards only the documents that
// another program added, changed or removed. Decoding runs on worker threads
// that never touch the connection; documents that cannot be decoded are
// isolated in korv.vantrell_document_errors and put the store into recovery
// mode. The whole rebuild is one transaction: a failure leaves the caches,
// the error table and the data version seen as they were.
namespace vantrell {

inline constexpr std::string_view kWorkerLostMessage = "Document projection worker panicked";

// Rebuilds every cache table; `changed_only` limits the work to the
// documents that differ from their cache rows. Nothing in relational mode.
Status rebuild_projection_cache(HistoryStore& store, bool changed_only);

// How the decoding of `rows` document rows is spread: one worker per started
// block of 256 rows, at most one per logical processor, consecutive chunks of
// `chunk` rows each.
struct DecoderPlan {
  std::size_t workers = 1;
  std::size_t chunk = 0;
};
DecoderPlan decoder_worker_plan(std::size_t rows, std::size_t processors);

}  // namespace vantrell
