#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/base/error.h"
#include "core/device_sync/image_identity_key.h"
#include "core/model/item_version_key.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"

namespace vantrell::platform {
class FileSystem;
}

// Exact image identities: two image records may hold the same picture under
// different files and content hashes (captured twice, re-encoded, received
// from a paired computer). A plain PNG is known by a SHA-256 over its decoded
// pixels, stored once per content hash in the key-value table; any other
// picture by a SHA-256 over its bytes, which is never stored.
//
// Decoding is slow, so identities are computed outside the store lock; the
// candidate check then proves, under the lock, that no record appeared or
// changed since they were prepared.
namespace vantrell {

inline constexpr std::string_view kImageIdentityKeyPrefix = "image-identity:v2:sha256:";
inline constexpr std::string_view kImageCandidatesChangedMessage =
    "Image candidates changed; prepare exact identities again outside the store lock.";
// The newest records of the history that the candidate check looks at.
inline constexpr std::size_t kImageCandidateWindow = 20;

// A pixel identity in lower case; nothing for any other text.
std::optional<std::string> normalize_pixel_identity(std::string_view text);

// The stored pixel identity of a content hash (64 hexadecimal digits, any
// case); nothing for another hash, no row, or a stored value of another form.
Result<std::optional<std::string>> load_image_identity(HistoryStore& store, std::string_view content_hash);
// Stores a pixel identity once; the same identity again is nothing to do, a
// different one is refused and the stored one stays.
Status save_image_identity(HistoryStore& store, std::string_view content_hash, std::string_view identity);

// Whether two image records hold the same picture: equal content hashes
// (ASCII case folded), else equal stored identities.
Result<bool> same_exact_image(HistoryStore& store, const ClipRecord& a, const ClipRecord& b);

// The version keys of the records whose identities a caller prepared: a
// record changed since it was prepared no longer matches.
using PreparedImageCandidates = ItemVersionKeys;

// For a received image with a stored identity: every image among the first
// 20 candidates (newest first) with another content hash must have a stored
// identity or have been prepared; otherwise the error
// kImageCandidatesChangedMessage (kind Other, shown without a prefix).
// Records named in `passed_over_ids` are not checked but count towards the 20.
Status check_image_candidates(HistoryStore& store, const ClipRecord& received, std::span<const ClipRecord> candidates,
                              const PreparedImageCandidates& prepared,
                              const std::unordered_set<std::string>& passed_over_ids = {});
bool is_image_candidates_changed(const Error& error);

// After a new capture was dropped in favour of `kept`: deletes the new
// record's image file unless `kept` names the same file. The outcome of the
// deletion is not examined.
void discard_duplicate_image_file(platform::FileSystem& fs, const ClipRecord& new_record, const ClipRecord& kept);

}  // namespace vantrell
