#include "core/records/device_sync_records.h"

namespace vantrell {

using json::defaulted_field;
using json::required_field;

json::EnumNames json_enum_names(std::type_identity<SyncContentKind>) {
  return {"SyncContentKind", kSyncContentKindNames};
}

const json::RecordCodec<SyncImage>& json_record_codec(std::type_identity<SyncImage>) {
  static const json::RecordCodec<SyncImage> codec("SyncImage", {
      required_field("mimeType", &SyncImage::mime_type),
      required_field("sizeBytes", &SyncImage::size_bytes),
      required_field("width", &SyncImage::width),
      required_field("height", &SyncImage::height),
  });
  return codec;
}

const json::RecordCodec<SyncEvent>& json_record_codec(std::type_identity<SyncEvent>) {
  using E = SyncEvent;
  static const json::RecordCodec<E> codec("SyncEvent", {
      required_field("type", &E::type),
      required_field("version", &E::version),
      required_field("eventId", &E::event_id),
      required_field("originDeviceId", &E::origin_device_id),
      required_field("originSeq", &E::origin_seq),
      required_field("kind", &E::kind),
      required_field("sha256", &E::sha256),
      defaulted_field("text", &E::text).omitted_when_absent(),
      defaulted_field("image", &E::image).omitted_when_absent(),
  });
  return codec;
}

const json::RecordCodec<DeviceSyncPolicy>& json_record_codec(std::type_identity<DeviceSyncPolicy>) {
  using P = DeviceSyncPolicy;
  static const json::RecordCodec<P> codec("DeviceSyncPolicy", {
      defaulted_field("sendEnabled", &P::send_enabled),
      defaulted_field("receiveEnabled", &P::receive_enabled),
      defaulted_field("textEnabled", &P::text_enabled),
      defaulted_field("imageEnabled", &P::image_enabled),
      defaulted_field("applyClipboard", &P::apply_clipboard),
      defaulted_field("saveHistory", &P::save_history),
  });
  return codec;
}

const json::RecordCodec<DeviceReceipt>& json_record_codec(std::type_identity<DeviceReceipt>) {
  using R = DeviceReceipt;
  static const json::RecordCodec<R> codec("DeviceReceipt", {
      required_field("origin", &R::origin),
      required_field("sequence", &R::sequence),
      required_field("id", &R::id),
      required_field("hash", &R::hash),
      required_field("ack", &R::ack),
  });
  return codec;
}

json::Value sync_event_to_value(const SyncEvent& event) { return json::to_value(event); }

Result<SyncEvent> sync_event_from_value(const json::Value& value) { return json::from_value<SyncEvent>(value); }

Result<DeviceSyncPeers> read_device_sync_peers(json::Reader& reader) { return json::read<DeviceSyncPeers>(reader); }

json::Value device_sync_policy_to_value(const DeviceSyncPolicy& policy) { return json::to_value(policy); }

Result<std::vector<DeviceReceipt>> read_device_receipts(json::Reader& reader) {
  return json::read<std::vector<DeviceReceipt>>(reader);
}

Result<DeviceReceipt> device_receipt_from_json(std::string_view text) { return json::from_text<DeviceReceipt>(text); }

std::string device_receipt_to_json(const DeviceReceipt& receipt) { return json::to_text(receipt); }

json::Value device_receipt_to_value(const DeviceReceipt& receipt) { return json::to_value(receipt); }

}  // namespace vantrell
