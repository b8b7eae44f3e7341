#include "core/records/favorite_drag_state.h"

namespace vantrell::favorite_drag {

using json::required_field;

const json::RecordCodec<Receipt>& json_record_codec(std::type_identity<Receipt>) {
  static const json::RecordCodec<Receipt> codec("Receipt", {
      required_field("operation_id", &Receipt::operation_id),
      required_field("request_hash", &Receipt::request_hash),
      required_field("result", &Receipt::result),
  });
  return codec;
}

const json::RecordCodec<DragState>& json_record_codec(std::type_identity<DragState>) {
  static const json::RecordCodec<DragState> codec("DragState", {
      required_field("receipts", &DragState::receipts),
      json::defaulted_field("undo", &DragState::undo),
  });
  return codec;
}

const json::RecordCodec<RootJournal>& json_record_codec(std::type_identity<RootJournal>) {
  static const json::RecordCodec<RootJournal> codec("RootJournal", {
      required_field("operation_id", &RootJournal::operation_id),
      required_field("before", &RootJournal::before),
      required_field("after", &RootJournal::after),
  });
  return codec;
}

void push_receipt(DragState& state, std::string operation_id, std::string request_hash, json::Value result) {
  state.receipts.push_back(Receipt{std::move(operation_id), std::move(request_hash), std::move(result)});
  if (state.receipts.size() > kMaxDragReceipts) {
    const auto excess = static_cast<std::ptrdiff_t>(state.receipts.size() - kMaxDragReceipts);
    state.receipts.erase(state.receipts.begin(), state.receipts.begin() + excess);
  }
}

Result<DragState> drag_state_from_json(std::string_view text) { return json::from_text<DragState>(text); }

std::string drag_state_to_json(const DragState& state) { return json::to_text(state); }

Result<Receipt> receipt_from_json(std::string_view text) { return json::from_text<Receipt>(text); }

Result<Receipt> receipt_from_json(json::Reader& reader) { return json::read<Receipt>(reader); }

std::string receipt_to_json(const Receipt& receipt) { return json::to_text(receipt); }

Result<RootJournal> root_journal_from_json(std::string_view text) { return json::from_text<RootJournal>(text); }

}  // namespace vantrell::favorite_drag
