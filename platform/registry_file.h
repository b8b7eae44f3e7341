#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"

// The hive file: one JSON object
//   {"version":1,"keys":[{"path":"Software\\X","values":[
//       {"name":"v","type":1,"data":"<lower-case hex bytes>"}]}]}
// written and read by the small codec below (the hive needs nothing more).
namespace vantrell::platform::registry_file {

struct KeyRecord {
  std::string path;
  std::vector<std::pair<std::string, RegistryValue>> values;
};

std::string encode(const std::vector<KeyRecord>& keys);
// Nothing when the text is not a hive file of this shape.
std::optional<std::vector<KeyRecord>> decode(std::string_view text);

}  // namespace vantrell::platform::registry_file
