#include "core/device_sync/image_identity_key.h"

#include <array>

#include "core/base/hex.h"
#include "core/base/sha256.h"
#include "core/device_sync/sync_image.h"
#include "core/image/image_decode.h"
#include "core/image/plain_png.h"

namespace vantrell {

namespace {

void append_le32(Sha256Hasher& hasher, std::uint32_t value) {
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                             static_cast<std::uint8_t>(value >> 16),
                                             static_cast<std::uint8_t>(value >> 24)};
  hasher.update(bytes);
}

}  // namespace

Result<std::string> image_identity_key(std::span<const std::uint8_t> bytes) {
  VANTRELL_ASSIGN_OR_RETURN(auto inspected, inspect_sync_image(bytes));
  if (inspected.mime_type != "image/png" || !is_plain_png(bytes)) {
    return std::string(kByteIdentityPrefix) + sha256_hex(bytes);
  }
  // The format is known: decode as PNG without guessing again.
  VANTRELL_ASSIGN_OR_RETURN(auto decoded,
                            image::decode_png(bytes, {.max_pixels = UINT64_MAX, .max_bytes = kSyncImageDecodeBytes}));
  Sha256Hasher hasher;
  append_le32(hasher, decoded.width);
  append_le32(hasher, decoded.height);
  hasher.update(decoded.pixels);
  return std::string(kPixelIdentityPrefix) + to_hex(hasher.finalize());
}

}  // namespace vantrell
