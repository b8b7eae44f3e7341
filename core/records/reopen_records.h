#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

// The reopen history's JSON records: entries, exclusion rules, the stored
// undo record and the receipt a client sends back to undo.
namespace vantrell {

// One recorded folder and the time it was last recorded (Unix ms), which is
// also the entry's version.
struct ReopenHistoryEntry {
  std::string path;
  std::int64_t recorded_at = 0;

  friend bool operator==(const ReopenHistoryEntry&, const ReopenHistoryEntry&) = default;
};

// A folder (or shell location) that the reopen history does not record.
struct ReopenExclusion {
  std::string path;
  bool include_children = false;  // every folder below `path` too
  std::string revision;

  friend bool operator==(const ReopenExclusion&, const ReopenExclusion&) = default;
};

// An exclusion-rule change: the rule as the change left it, then as it was.
struct ReopenRuleUndo {
  ReopenExclusion after;
  std::optional<ReopenExclusion> before;

  friend bool operator==(const ReopenRuleUndo&, const ReopenRuleUndo&) = default;
};

// What the last undoable change of the reopen history took away.
struct ReopenUndoRecord {
  std::string token;
  std::vector<ReopenHistoryEntry> entries;
  std::optional<ReopenRuleUndo> rule;

  friend bool operator==(const ReopenUndoRecord&, const ReopenUndoRecord&) = default;
};

// Sent back by a client to undo; its token names the stored undo record.
struct ReopenUndoReceipt {
  std::string token;

  friend bool operator==(const ReopenUndoReceipt&, const ReopenUndoReceipt&) = default;
};

// The stored undo record, one whole document.
Result<ReopenUndoRecord> read_reopen_undo_record(std::string_view text);
std::string write_reopen_undo_record(const ReopenUndoRecord& record);
// The value of `rule` at the reader's position; null gives no rule.
Result<std::optional<ReopenRuleUndo>> read_reopen_rule_undo(json::Reader& reader);
// The exclusion list as one compact array ("[]" when empty).
std::string write_reopen_exclusion_list(const std::vector<ReopenExclusion>& rules);
Result<std::vector<ReopenExclusion>> read_reopen_exclusion_list(std::string_view text);
// One rule: `path`, `includeChildren`, `revision`.
std::string reopen_exclusion_to_json(const ReopenExclusion& rule);
// One rule at the reader's position (the stored list is read element by
// element with it): members in any order, all three required.
Result<ReopenExclusion> reopen_exclusion_from_json(json::Reader& reader);
Result<ReopenUndoReceipt> read_reopen_undo_receipt(const json::Value& value);
json::Value reopen_undo_receipt_to_value(const ReopenUndoReceipt& receipt);

const json::RecordCodec<ReopenHistoryEntry>& json_record_codec(std::type_identity<ReopenHistoryEntry>);
const json::RecordCodec<ReopenExclusion>& json_record_codec(std::type_identity<ReopenExclusion>);
const json::RecordCodec<ReopenRuleUndo>& json_record_codec(std::type_identity<ReopenRuleUndo>);
const json::RecordCodec<ReopenUndoRecord>& json_record_codec(std::type_identity<ReopenUndoRecord>);
const json::RecordCodec<ReopenUndoReceipt>& json_record_codec(std::type_identity<ReopenUndoReceipt>);

}  // namespace vantrell
