#include "core/records/reopen_records.h"

namespace vantrell {

using json::optional_field;
using json::required_field;

const json::RecordCodec<ReopenHistoryEntry>& json_record_codec(std::type_identity<ReopenHistoryEntry>) {
  static const json::RecordCodec<ReopenHistoryEntry> codec("ReopenHistoryEntry", {
      required_field("path", &ReopenHistoryEntry::path),
      required_field("recordedAt", &ReopenHistoryEntry::recorded_at),
  });
  return codec;
}

const json::RecordCodec<ReopenExclusion>& json_record_codec(std::type_identity<ReopenExclusion>) {
  static const json::RecordCodec<ReopenExclusion> codec("ReopenExclusion", {
      required_field("path", &ReopenExclusion::path),
      required_field("includeChildren", &ReopenExclusion::include_children),
      required_field("revision", &ReopenExclusion::revision),
  });
  return codec;
}

const json::RecordCodec<ReopenRuleUndo>& json_record_codec(std::type_identity<ReopenRuleUndo>) {
  static const json::RecordCodec<ReopenRuleUndo> codec("ReopenRuleUndo", {
      required_field("after", &ReopenRuleUndo::after),
      optional_field("before", &ReopenRuleUndo::before),
  });
  return codec;
}

const json::RecordCodec<ReopenUndoRecord>& json_record_codec(std::type_identity<ReopenUndoRecord>) {
  static const json::RecordCodec<ReopenUndoRecord> codec("ReopenUndoRecord", {
      required_field("token", &ReopenUndoRecord::token),
      required_field("entries", &ReopenUndoRecord::entries),
      optional_field("rule", &ReopenUndoRecord::rule),
  });
  return codec;
}

const json::RecordCodec<ReopenUndoReceipt>& json_record_codec(std::type_identity<ReopenUndoReceipt>) {
  static const json::RecordCodec<ReopenUndoReceipt> codec("ReopenUndoReceipt", {
      required_field("token", &ReopenUndoReceipt::token),
  });
  return codec;
}

Result<ReopenUndoRecord> read_reopen_undo_record(std::string_view text) {
  return json::from_text<ReopenUndoRecord>(text);
}

std::string write_reopen_undo_record(const ReopenUndoRecord& record) { return json::to_text(record); }

Result<std::optional<ReopenRuleUndo>> read_reopen_rule_undo(json::Reader& reader) {
  return json::read<std::optional<ReopenRuleUndo>>(reader);
}

std::string write_reopen_exclusion_list(const std::vector<ReopenExclusion>& rules) { return json::to_text(rules); }

Result<std::vector<ReopenExclusion>> read_reopen_exclusion_list(std::string_view text) {
  return json::from_text<std::vector<ReopenExclusion>>(text);
}

std::string reopen_exclusion_to_json(const ReopenExclusion& rule) { return json::to_text(rule); }

Result<ReopenExclusion> reopen_exclusion_from_json(json::Reader& reader) {
  return json_record_codec(std::type_identity<ReopenExclusion>{}).read(reader);
}

Result<ReopenUndoReceipt> read_reopen_undo_receipt(const json::Value& value) {
  return json::from_value<ReopenUndoReceipt>(value);
}

json::Value reopen_undo_receipt_to_value(const ReopenUndoReceipt& receipt) { return json::to_value(receipt); }

}  // namespace vantrell
