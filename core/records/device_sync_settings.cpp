#include "core/records/device_sync_settings.h"

namespace vantrell {

const json::RecordCodec<DeviceDurable>& json_record_codec(std::type_identity<DeviceDurable>) {
  using D = DeviceDurable;
  using json::defaulted_field;
  static const json::RecordCodec<D> codec("DeviceDurable", {
      defaulted_field("enabled", &D::enabled),
      defaulted_field("textEnabled", &D::text_enabled),
      defaulted_field("imageEnabled", &D::image_enabled),
      defaulted_field("sequence", &D::sequence),
      defaulted_field("peers", &D::peers),
      defaulted_field("receipts", &D::receipts),
      defaulted_field("highWater", &D::high_water),
  });
  return codec;
}

DeviceDurable default_device_durable() { return DeviceDurable{}; }

Result<DeviceDurable> device_durable_from_json(std::string_view text) { return json::from_text<DeviceDurable>(text); }

}  // namespace vantrell
