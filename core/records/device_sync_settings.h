#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/device_sync_records.h"

namespace vantrell {

// The device-sync settings of `devices.json`. A new value holds the defaults
// used for a missing file and for missing keys.
struct DeviceDurable {
  bool enabled = true;
  bool text_enabled = true;
  bool image_enabled = true;
  std::uint64_t sequence = 0;  // last originSeq used by this device
  DeviceSyncPeers peers;       // the devices that take part
  std::vector<DeviceReceipt> receipts;             // oldest first
  std::map<std::string, std::uint64_t> high_water;  // highest originSeq seen per origin

  friend bool operator==(const DeviceDurable&, const DeviceDurable&) = default;
};

DeviceDurable default_device_durable();
// One whole document: an object by key or the array of the seven values;
// only white space may follow.
Result<DeviceDurable> device_durable_from_json(std::string_view text);

const json::RecordCodec<DeviceDurable>& json_record_codec(std::type_identity<DeviceDurable>);

}  // namespace vantrell
