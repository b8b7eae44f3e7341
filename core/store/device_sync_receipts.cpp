#include "core/store/device_sync_receipts.h"

#include <algorithm>
#include <charconv>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/store/history_records.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kRetentionSql =
    "DELETE FROM kv WHERE key IN (SELECT key FROM kv WHERE key GLOB 'device-sync-receipt:*' ORDER BY rowid DESC "
    "LIMIT -1 OFFSET 1024)";

Error receipt_error(std::string_view message) { return Error::core_storage(std::string(message)); }

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A stored high-water mark: decimal digits, a leading "+" allowed; the error
// texts name what is wrong with the number.
Result<std::uint64_t> parse_high_water(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty())
    return fail(receipt_error("Invalid device sync high water: cannot parse integer from empty string"));
  if (!all_digits(digits)) return fail(receipt_error("Invalid device sync high water: invalid digit found in string"));
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return fail(receipt_error("Invalid device sync high water: number too large to fit in target type"));
  }
  return value;
}

// The first of the newest records that holds the received content: texts by
// their bodies, images by their exact identity.
Result<const ClipRecord*> find_duplicate(HistoryStore& store, const ClipRecord& received,
                                         const std::vector<ClipRecord>& newest) {
  for (const ClipRecord& record : newest) {
    if (record.kind != received.kind) continue;
    if (received.kind == ClipKind::TextClipItem) {
      if (record.body_text == received.body_text) return &record;
    } else if (received.kind == ClipKind::ImageClipItem) {
      VANTRELL_ASSIGN_OR_RETURN(auto same, same_exact_image(store, record, received));
      if (same) return &record;
    }
  }
  return nullptr;
}

// Marks the receipt as answered by an existing history record. An `ack` of
// another type than an object is replaced: it is the store's own member.
void acknowledge_duplicate(json::Object& receipt, const std::string& history_id) {
  json::Value* ack = receipt.find("ack");
  if (ack == nullptr || !ack->is_object()) {
    receipt.insert_or_assign("ack", json::Object());
    ack = receipt.find("ack");
  }
  ack->as_object()->insert_or_assign("history", "duplicate");
  ack->as_object()->insert_or_assign("historyId", history_id);
}

}  // namespace

Result<bool> store_device_sync_receipt(HistoryStore& store, std::string_view key, std::string_view receipt_json,
                                       const std::optional<ClipRecord>& received,
                                       const PreparedImageCandidates& prepared) {
  if (!key.starts_with(kDeviceSyncReceiptPrefix)) return fail(receipt_error("Invalid device sync receipt key."));
  VANTRELL_ASSIGN_OR_RETURN(auto parsed, json::json_from_slice(receipt_json));
  json::Object* receipt = parsed.as_object();
  const json::Value* origin_value = receipt != nullptr ? receipt->find("origin") : nullptr;
  if (origin_value == nullptr || !origin_value->is_string() || origin_value->as_string()->empty()) {
    return fail(receipt_error("Device sync receipt has no origin."));
  }
  const std::string origin = *origin_value->as_string();
  const json::Value* sequence_value = receipt->find("sequence");
  const std::string* literal = sequence_value != nullptr ? sequence_value->number_text() : nullptr;
  const std::optional<std::uint64_t> sequence =
      literal != nullptr && all_digits(*literal) ? json::parse_u64_literal(*literal) : std::nullopt;
  if (!sequence) return fail(receipt_error("Device sync receipt has no sequence."));

  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_ASSIGN_OR_RETURN(auto existing, kv_get(store, key));
  if (existing) return false;

  if (received) {
    VANTRELL_ASSIGN_OR_RETURN(auto newest, latest_clip_records(store));
    VANTRELL_TRY(check_image_candidates(store, *received, newest, prepared));
    VANTRELL_ASSIGN_OR_RETURN(auto duplicate, find_duplicate(store, *received, newest));
    if (duplicate != nullptr) {
      acknowledge_duplicate(*receipt, duplicate->id);
    } else
      VANTRELL_TRY(insert_clip_record(store, *received));
  }

  VANTRELL_TRY(kv_set(store, key, json::json_to_vec(parsed)));

  const std::string high_water_key = std::string(kDeviceSyncHighWaterPrefix) + origin;
  VANTRELL_ASSIGN_OR_RETURN(auto high_water_text, kv_get(store, high_water_key));
  std::uint64_t high_water = 0;
  if (high_water_text) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored, parse_high_water(*high_water_text));
    high_water = stored;
  }
  VANTRELL_TRY(kv_set(store, high_water_key, std::to_string(std::max(high_water, *sequence))));
  VANTRELL_TRY(execute_in_writer_scope(store, kRetentionSql));
  VANTRELL_TRY(transaction.commit());
  return true;
}

}  // namespace vantrell
