#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/favorite_drag_undo.h"

// The stored records that make a favourites drag safe to retry and to
// recover: the receipts of finished operations, the drag state that keeps
// them with the one undo entry, and the journal of a top-level order change
// in flight. Keys are snake_case.
namespace vantrell::favorite_drag {

// One finished operation: a repeated request with the same operation id gets
// `result` back instead of acting twice.
struct Receipt {
  std::string operation_id;
  std::string request_hash;
  json::Value result;  // the reply, kept as it was

  friend bool operator==(const Receipt&, const Receipt&) = default;
};

// The kv entry "favorite-drag.state.v1". A missing `undo` is no undo.
struct DragState {
  std::vector<Receipt> receipts;  // oldest first
  std::optional<Undo> undo;

  friend bool operator==(const DragState&, const DragState&) = default;
};

inline constexpr std::size_t kMaxDragReceipts = 128;

// Appends a receipt; past kMaxDragReceipts the oldest ones are dropped.
void push_receipt(DragState& state, std::string operation_id, std::string request_hash, json::Value result);

// A change of the top-level order written to the configuration file whose
// database transaction has not committed yet.
struct RootJournal {
  std::string operation_id;
  std::vector<std::string> before;
  std::vector<std::string> after;

  friend bool operator==(const RootJournal&, const RootJournal&) = default;
};

// One whole document each: white space may surround the value, nothing else.
Result<DragState> drag_state_from_json(std::string_view text);
// Compact; `undo` is null when there is none.
std::string drag_state_to_json(const DragState& state);
Result<Receipt> receipt_from_json(std::string_view text);
// Reads one receipt at the reader's position.
Result<Receipt> receipt_from_json(json::Reader& reader);
// Compact, `result` written as the value it holds.
std::string receipt_to_json(const Receipt& receipt);
Result<RootJournal> root_journal_from_json(std::string_view text);

const json::RecordCodec<Receipt>& json_record_codec(std::type_identity<Receipt>);
const json::RecordCodec<DragState>& json_record_codec(std::type_identity<DragState>);
const json::RecordCodec<RootJournal>& json_record_codec(std::type_identity<RootJournal>);

}  // namespace vantrell::favorite_drag
