#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"
#include "core/search/history_search_request.h"
#include "core/search/pinyin_match.h"
#include "core/store/history_store.h"

// Every history record held in memory with the forms the matcher reads
// (normal form, folded form, pinyin key) and a signature of the letters,
// digits and ideographs it holds, so that a list search neither loads the
// history nor prepares its texts again. It answers exactly what the plain
// evaluation over freshly loaded records answers (history_search_request.h).
//
// It follows the store by the connection's change counter and data version:
// the store's own writes reach it through the store's write journal and are
// read again by id; a change it cannot account for (another connection's
// commit, a write the journal did not see) makes it load everything again.
// Not synchronised: refresh under the store lock; search while no refresh
// runs.
namespace vantrell::search {

class HistorySearchIndex {
 public:
  HistorySearchIndex();
  ~HistorySearchIndex();
  HistorySearchIndex(HistorySearchIndex&&) noexcept;
  HistorySearchIndex& operator=(HistorySearchIndex&&) noexcept;

  // Brings the index up to the store's state; on failure the index is left
  // as it was and loads everything at the next refresh.
  Status refresh(HistoryStore& store);

  HistorySearchResult search(const HistorySearchRequest& request, std::size_t max_workers = 0) const;

  std::size_t record_count() const;
  std::size_t memory_bytes() const;
  // How often the whole history was loaded (the first build included).
  std::uint64_t full_loads() const { return full_loads_; }

  struct Row;  // one record with its prepared texts

 private:
  Status rebuild(HistoryStore& store);
  Result<bool> apply_journal(HistoryStore& store, std::int64_t total_changes);
  void put(ClipRecord record, std::uint64_t order);
  void remove(const std::string& id);

  std::vector<std::unique_ptr<Row>> rows_;
  // Per row, scanned first: the letters any of its texts holds (0 for a
  // free row) and a filter of its CJK characters.
  std::vector<std::uint64_t> signatures_;
  std::vector<std::array<std::uint64_t, 4>> ideographs_;
  std::unordered_map<std::string, std::size_t> by_id_;
  std::vector<std::size_t> free_rows_;
  bool built_ = false;
  std::int64_t total_changes_ = -1;
  std::int64_t data_version_ = -1;
  std::uint64_t journal_sequence_ = 0;
  std::uint64_t next_order_ = 0;
  std::uint64_t full_loads_ = 0;
};

}  // namespace vantrell::search
