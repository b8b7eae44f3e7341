#include "core/base/uuid.h"

#include <array>

#include "core/base/fatal.h"
#include "core/base/hex.h"
#include "core/base/random_bytes.h"

namespace vantrell {

std::string new_uuid_v4_hex() { return new_uuid_v4_hex(fill_random_bytes); }

std::string new_uuid_v4_hyphenated() {
  std::string digits = new_uuid_v4_hex();
  for (std::size_t at : {20u, 16u, 12u, 8u}) digits.insert(at, 1, '-');
  return digits;
}

std::string new_uuid_v4_hex(const RandomSource& random) {
  std::array<std::uint8_t, 16> bytes{};
  if (auto filled = random(bytes); !filled) {
    fatal_error("could not retrieve random bytes for uuid: " + filled.error().message);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return to_hex(bytes);
}

}  // namespace vantrell
