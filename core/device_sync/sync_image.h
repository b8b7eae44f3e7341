#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/records/device_sync_records.h"

// What a paired computer may send as a clipboard image: one static PNG or
// JPEG picture of bounded size that decodes.
namespace vantrell {

inline constexpr std::uint64_t kSyncImageMaxBytes = 33'554'432;
inline constexpr std::uint64_t kSyncImageMaxPixels = 40'000'000;
// What decoding one received picture may allocate.
inline constexpr std::uint64_t kSyncImageDecodeBytes = 320'000'000;

// The picture's media type, byte length and size, or the reason it is
// refused: "Image exceeds sync size limit.", the decoder's text for bytes of
// no known format, "Only static PNG and JPEG images are supported.",
// "Truncated PNG payload.", "Animated images are not supported.", the
// decoder's text for an unreadable header, "Image exceeds sync pixel limit.",
// or "Invalid image payload: " and the decoder's text when the picture does
// not decode. The refusals named here are errors without a kind (Other);
// the decoder's own errors keep theirs.
Result<SyncImage> inspect_sync_image(std::span<const std::uint8_t> bytes);

}  // namespace vantrell
