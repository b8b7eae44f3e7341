#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

// Records of the clipboard sync between paired computers: the event sent to
// a peer, the per-device policy and the receipt kept for an applied event.
namespace vantrell {

struct SyncImage {
  std::string mime_type;  // "image/png" or "image/jpeg"
  std::uint64_t size_bytes = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const SyncImage&, const SyncImage&) = default;
};

enum class SyncContentKind : std::uint8_t { Text = 0, Image = 1 };

inline constexpr std::array<std::string_view, 2> kSyncContentKindNames = {"text", "image"};

// One clipboard change passed to a paired computer. The image bytes travel
// separately. `text` and `image` are left out of the JSON when absent.
struct SyncEvent {
  std::string type = "clipboard";
  std::uint32_t version = 1;
  std::string event_id;
  std::string origin_device_id;
  std::uint64_t origin_seq = 0;
  SyncContentKind kind = SyncContentKind::Text;
  std::string sha256;  // 64 lower-case hexadecimal digits
  std::optional<std::string> text;
  std::optional<SyncImage> image;

  friend bool operator==(const SyncEvent&, const SyncEvent&) = default;
};

json::Value sync_event_to_value(const SyncEvent& event);
Result<SyncEvent> sync_event_from_value(const json::Value& value);

// The six switches of synchronisation with one paired device; a missing key
// is true.
struct DeviceSyncPolicy {
  bool send_enabled = true;
  bool receive_enabled = true;
  bool text_enabled = true;
  bool image_enabled = true;
  bool apply_clipboard = true;
  bool save_history = true;

  friend bool operator==(const DeviceSyncPolicy&, const DeviceSyncPolicy&) = default;
};

// Policies by device id; a device named twice keeps its later policy.
using DeviceSyncPeers = std::map<std::string, DeviceSyncPolicy>;

// The value of `peers` at the reader's position.
Result<DeviceSyncPeers> read_device_sync_peers(json::Reader& reader);
json::Value device_sync_policy_to_value(const DeviceSyncPolicy& policy);

// What was kept for one applied event.
struct DeviceReceipt {
  std::string origin;  // the sending device
  std::uint64_t sequence = 0;
  std::string id;
  std::string hash;
  json::Value ack;  // kept as read: member order and number texts

  friend bool operator==(const DeviceReceipt&, const DeviceReceipt&) = default;
};

// The value of `receipts` at the reader's position, in document order.
Result<std::vector<DeviceReceipt>> read_device_receipts(json::Reader& reader);
// One stored receipt, one whole document.
Result<DeviceReceipt> device_receipt_from_json(std::string_view text);
// Compact text with the five keys in order.
std::string device_receipt_to_json(const DeviceReceipt& receipt);
json::Value device_receipt_to_value(const DeviceReceipt& receipt);

json::EnumNames json_enum_names(std::type_identity<SyncContentKind>);
const json::RecordCodec<SyncImage>& json_record_codec(std::type_identity<SyncImage>);
const json::RecordCodec<SyncEvent>& json_record_codec(std::type_identity<SyncEvent>);
const json::RecordCodec<DeviceSyncPolicy>& json_record_codec(std::type_identity<DeviceSyncPolicy>);
const json::RecordCodec<DeviceReceipt>& json_record_codec(std::type_identity<DeviceReceipt>);

}  // namespace vantrell
