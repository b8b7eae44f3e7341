#include "core/records/lan_records.h"

namespace vantrell {

const json::RecordCodec<LanProtocolAttachment>& json_record_codec(std::type_identity<LanProtocolAttachment>) {
  using A = LanProtocolAttachment;
  using namespace json;
  static const RecordCodec<A> codec("LanProtocolAttachment", {
      required_field("id", &A::id),
      required_field("name", &A::name),
      defaulted_field("mimeType", &A::mime_type),
      required_field("sizeBytes", &A::size_bytes),
      required_field("sha256", &A::sha256),
  });
  return codec;
}

const json::RecordCodec<LanPrepareMessageRequest>& json_record_codec(std::type_identity<LanPrepareMessageRequest>) {
  using M = LanPrepareMessageRequest;
  using namespace json;
  static const RecordCodec<M> codec("LanPrepareMessageRequest", {
      required_field("id", &M::id),
      required_field("senderDeviceId", &M::sender_device_id),
      defaulted_field("senderAlias", &M::sender_alias),
      defaulted_field("targetKind", &M::target_kind),
      defaulted_field("text", &M::text),
      required_field("createdAtUtc", &M::created_at_utc),
      defaulted_field("attachments", &M::attachments),
  });
  return codec;
}

json::EnumNames json_enum_names(std::type_identity<ClipboardTransport>) {
  return {"ClipboardTransport", kClipboardTransportNames};
}

Result<LanProtocolAttachment> lan_attachment_from_value(const json::Value& value) {
  return json::from_value<LanProtocolAttachment>(value);
}

json::Value lan_attachment_to_value(const LanProtocolAttachment& attachment) { return json::to_value(attachment); }

Result<LanPrepareMessageRequest> lan_prepare_message_request_from_value(const json::Value& value) {
  return json::from_value<LanPrepareMessageRequest>(value);
}

json::Value device_kind_to_value(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Desktop: return json::Value("desktop");
    case DeviceKind::Laptop: return json::Value("laptop");
    case DeviceKind::Phone: return json::Value("phone");
    case DeviceKind::Unknown: break;
  }
  return json::Value("unknown");
}

DeviceKind device_kind_from_value(const json::Value& value) {
  const std::string* text = value.as_string();
  if (!text) return DeviceKind::Unknown;
  if (*text == "desktop") return DeviceKind::Desktop;
  if (*text == "laptop") return DeviceKind::Laptop;
  if (*text == "phone") return DeviceKind::Phone;
  return DeviceKind::Unknown;
}

Result<std::optional<DeviceKind>> read_optional_device_kind(json::Reader& reader) {
  return json::read<std::optional<DeviceKind>>(reader);
}

Result<ClipboardTransport> read_clipboard_transport(json::Reader& reader) {
  return json::read<ClipboardTransport>(reader);
}

}  // namespace vantrell

namespace vantrell::json {

Status Codec<DeviceKind>::read(Reader& r, DeviceKind& out) {
  // Any well-formed value is a kind; only syntax fails.
  VANTRELL_ASSIGN_OR_RETURN(auto value, r.read_value());
  out = device_kind_from_value(value);
  return {};
}

}  // namespace vantrell::json
