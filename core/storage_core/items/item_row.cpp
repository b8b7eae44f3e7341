#include "core/storage_core/items/item_row.h"

#include "core/base/fatal.h"
#include "core/base/hex.h"
#include "core/base/random_bytes.h"
#include "core/json/json_writer.h"

namespace vantrell {

std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  const std::string hex = to_hex(bytes);
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

std::string new_core_revision() {
  std::array<std::uint8_t, 16> bytes{};
  if (auto filled = fill_random_bytes(bytes); !filled) {
    fatal_error("could not retrieve random bytes for uuid: " + filled.error().message);
  }
  return std::string(kCoreRevisionPrefix) + format_uuid_v4(bytes);
}

std::string children_json_text(const std::vector<std::string>& children) {
  std::string text = "[";
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i > 0) text += ',';
    text += json::json_quote_string(children[i]);
  }
  text += ']';
  return text;
}

}  // namespace vantrell
