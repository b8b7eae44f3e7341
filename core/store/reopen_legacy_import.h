#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/store/history_store.h"

// The earlier edition kept its reopen history as JSON documents in a
// document table explorer_record of the same file. In document mode this
// edition keeps its own reopen history elsewhere, never changes the earlier
// edition's table, and copies its rows over once. The copy resumes where it
// stopped: its progress lives in the key-value entry
// "vantrell.reopen.legacy-import.v1", every document is handled at most once,
// and once a pass met nothing malformed the import is complete and costs one
// key-value read from then on.
namespace vantrell {

inline constexpr std::string_view kReopenLegacyImportKey = "vantrell.reopen.legacy-import.v1";

// The stored progress: whether it is complete, the document ids already
// handled (ascending, without repeats), the rows inserted or moved forward
// over all passes, and the documents the last pass could not use.
struct LegacyImportState {
  bool complete = false;
  std::vector<std::string> processed_ids;
  std::uint64_t imported = 0;
  std::uint64_t malformed = 0;
  friend bool operator==(const LegacyImportState&, const LegacyImportState&) = default;
};
Result<LegacyImportState> read_legacy_import_state(std::string_view text);
std::string write_legacy_import_state(const LegacyImportState& state);

// An earlier-edition date (RFC 3339 text, or local time as
// "%Y-%m-%dT%H:%M:%S%.f" or "%Y-%m-%d %H:%M:%S%.f") as Unix milliseconds,
// sub-second part included; nothing for any other value and for a time at or
// before 1970-01-01T00:00:00Z.
std::optional<std::int64_t> legacy_date_text_to_unix_ms(const json::Value& value);

// One usable document: the folder (trimmed) and its last opening, when the
// document or the row tells one after 1970.
struct LegacyReopenRow {
  std::string path;
  std::optional<std::int64_t> time_ms;
  friend bool operator==(const LegacyReopenRow&, const LegacyReopenRow&) = default;
};
// Nothing for a document that cannot be used (the reason is not kept).
std::optional<LegacyReopenRow> parse_legacy_reopen_row(std::string_view id, const std::optional<std::string>& data,
                                                       const std::optional<std::string>& update_time);

// Runs one pass when the import is not complete, the store is in document
// mode and not in recovery; each pass is one checked transaction. Every
// reader and writer of the reopen history calls it first.
Status import_legacy_reopen_history(HistoryStore& store);

// The reopen history's paths, newest first, after the import.
Result<std::vector<std::string>> list_reopen_paths(HistoryStore& store);

}  // namespace vantrell
