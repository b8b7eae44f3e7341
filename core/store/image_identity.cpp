#include "core/store/image_identity.h"

#include <array>

#include "core/base/hex.h"
#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/device_sync/sync_image.h"
#include "core/image/image_decode.h"
#include "core/image/plain_png.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool is_hex_digest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool same_content_hash(const ClipRecord& a, const ClipRecord& b) {
  return !a.content_hash.empty() && text::equals_ascii_ci(a.content_hash, b.content_hash);
}

}  // namespace

std::optional<std::string> normalize_pixel_identity(std::string_view text) {
  if (text.size() != kPixelIdentityPrefix.size() + 64 || !text.starts_with(kPixelIdentityPrefix)) return std::nullopt;
  const std::string_view digest = text.substr(kPixelIdentityPrefix.size());
  if (!is_hex_digest(digest)) return std::nullopt;
  return std::string(kPixelIdentityPrefix) + text::ascii_lower(digest);
}

Result<std::optional<std::string>> load_image_identity(HistoryStore& store, std::string_view content_hash) {
  if (!is_hex_digest(content_hash)) return std::optional<std::string>();
  VANTRELL_ASSIGN_OR_RETURN(auto stored,
                            kv_get(store, std::string(kImageIdentityKeyPrefix) + text::ascii_lower(content_hash)));
  if (!stored) return std::optional<std::string>();
  return normalize_pixel_identity(*stored);
}

Status save_image_identity(HistoryStore& store, std::string_view content_hash, std::string_view identity) {
  if (!is_hex_digest(content_hash)) return fail(Error::core_storage("Invalid image identity file SHA."));
  const std::optional<std::string> normalized = normalize_pixel_identity(identity);
  if (!normalized) return fail(Error::core_storage("Invalid exact image pixel identity."));
  VANTRELL_ASSIGN_OR_RETURN(auto stored, load_image_identity(store, content_hash));
  if (stored) {
    if (*stored == *normalized) return {};
    return fail(Error::core_storage("Conflicting exact identities for the same image SHA."));
  }
  const std::string key = std::string(kImageIdentityKeyPrefix) + text::ascii_lower(content_hash);
  VANTRELL_TRY(execute_in_writer_scope(
      store, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
      {std::string_view(key), std::string_view(*normalized)}));
  return {};
}

Result<bool> same_exact_image(HistoryStore& store, const ClipRecord& a, const ClipRecord& b) {
  if (a.kind != ClipKind::ImageClipItem || b.kind != ClipKind::ImageClipItem) return false;
  if (same_content_hash(a, b)) return true;
  VANTRELL_ASSIGN_OR_RETURN(auto first, load_image_identity(store, a.content_hash));
  VANTRELL_ASSIGN_OR_RETURN(auto second, load_image_identity(store, b.content_hash));
  return first && second && *first == *second;
}

Status check_image_candidates(HistoryStore& store, const ClipRecord& received, std::span<const ClipRecord> candidates,
                              const PreparedImageCandidates& prepared,
                              const std::unordered_set<std::string>& passed_over_ids) {
  if (received.kind != ClipKind::ImageClipItem) return {};
  VANTRELL_ASSIGN_OR_RETURN(auto identity, load_image_identity(store, received.content_hash));
  if (!identity) return {};
  const std::size_t window = std::min(candidates.size(), kImageCandidateWindow);
  for (const ClipRecord& candidate : candidates.first(window)) {
    if (candidate.kind != ClipKind::ImageClipItem || passed_over_ids.contains(candidate.id)) continue;
    if (same_content_hash(candidate, received)) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto stored, load_image_identity(store, candidate.content_hash));
    if (stored || item_version_key_known(prepared, candidate)) continue;
    return fail(Error::other(std::string(kImageCandidatesChangedMessage)));
  }
  return {};
}

bool is_image_candidates_changed(const Error& error) {
  return error.kind == ErrorKind::Other && error.message == kImageCandidatesChangedMessage;
}

void discard_duplicate_image_file(platform::FileSystem& fs, const ClipRecord& new_record, const ClipRecord& kept) {
  if (new_record.kind != ClipKind::ImageClipItem || !new_record.image_path) return;
  const std::string_view path = text::trim(*new_record.image_path);
  if (path.empty()) return;
  if (kept.image_path && kept.image_path->size() == path.size() && text::equals_ascii_ci(*kept.image_path, path)) {
    return;
  }
  (void)fs.delete_file(path);
}

}  // namespace vantrell
