#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_record.h"

// Records of the LAN link: message attachments, the message preparation
// request, and the two peer enumerations.
namespace vantrell {

// One file attached to a message exchanged with a paired device.
struct LanProtocolAttachment {
  std::string id;
  std::string name;
  std::string mime_type = "application/octet-stream";
  std::int64_t size_bytes = 0;
  std::string sha256;  // hexadecimal; compared without regard to letter case

  friend bool operator==(const LanProtocolAttachment&, const LanProtocolAttachment&) = default;
};

// The body with which a paired computer announces a message.
struct LanPrepareMessageRequest {
  std::string id;
  std::string sender_device_id;
  std::string sender_alias;
  std::string target_kind = "direct";
  std::string text;
  UtcDateTime created_at_utc;
  std::vector<LanProtocolAttachment> attachments;

  friend bool operator==(const LanPrepareMessageRequest&, const LanPrepareMessageRequest&) = default;
};

Result<LanProtocolAttachment> lan_attachment_from_value(const json::Value& value);
json::Value lan_attachment_to_value(const LanProtocolAttachment& attachment);
Result<LanPrepareMessageRequest> lan_prepare_message_request_from_value(const json::Value& value);

// What kind of computer a device is. Read leniently: the texts "desktop",
// "laptop" and "phone" give those kinds, every other JSON value (other texts
// and letter cases, numbers, booleans, arrays, objects; null where the kind
// is not optional) gives unknown; only malformed JSON fails.
enum class DeviceKind : std::uint8_t { Unknown = 0, Desktop = 1, Laptop = 2, Phone = 3 };

// "desktop", "laptop", "phone"; "unknown" for any other value.
json::Value device_kind_to_value(DeviceKind kind);
DeviceKind device_kind_from_value(const json::Value& value);
// The optional kind of a discovery packet: null gives absent.
Result<std::optional<DeviceKind>> read_optional_device_kind(json::Reader& reader);

enum class ClipboardTransport : std::uint8_t { Push = 0, Pull = 1 };

inline constexpr std::array<std::string_view, 2> kClipboardTransportNames = {"push", "pull"};

// "push" or "pull" exactly, or {"pull": null}.
Result<ClipboardTransport> read_clipboard_transport(json::Reader& reader);

json::EnumNames json_enum_names(std::type_identity<ClipboardTransport>);
const json::RecordCodec<LanProtocolAttachment>& json_record_codec(std::type_identity<LanProtocolAttachment>);
const json::RecordCodec<LanPrepareMessageRequest>& json_record_codec(std::type_identity<LanPrepareMessageRequest>);

}  // namespace vantrell

namespace vantrell::json {

template <>
struct Codec<DeviceKind> {
  static Status read(Reader& r, DeviceKind& out);
  static Status from_value(const Value& v, DeviceKind& out) {
    out = device_kind_from_value(v);
    return {};
  }
  static void write(Writer& w, DeviceKind kind) { w.value(device_kind_to_value(kind)); }
  static Value to_value(DeviceKind kind) { return device_kind_to_value(kind); }
};

}  // namespace vantrell::json
