#include "core/capture/image_identity_backfill.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/device_sync/image_identity_key.h"
#include "core/image/image_format.h"
#include "core/image/plain_png.h"
#include "core/store/history_records.h"
#include "core/store/image_identity.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool is_hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool is_cloud_folder_name(std::string_view name) {
  const std::string lower = text::ascii_lower(name);
  return lower.starts_with("onedrive") || lower == "iclouddrive" || lower == "icloud" || lower == "dropbox";
}

// The path must be a local drive path whose every step is a plain entry:
// never a network or device path, a parent step, a cloud-synchronised folder,
// a link, an offline file or a cloud placeholder.
bool is_plain_local_path(platform::FileSystem& fs, std::string_view path) {
  if (path.size() < 3 || !((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) {
    return false;
  }
  std::string built(path.substr(0, 2));
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (component == ".." || is_cloud_folder_name(component)) return false;
    built += '\\';
    built += component;
    const auto info = fs.info(built);
    if (!info || (info->attributes & platform::kPlaceholderAttributeMask) != 0) return false;
  }
  return true;
}

// At most `limit` + 1 bytes of the file, opened with every sharing allowed.
std::optional<std::vector<std::uint8_t>> read_bounded(platform::FileSystem& fs, const std::string& path,
                                                      std::uint64_t limit) {
  auto file = fs.open({.path = path, .access = platform::kGenericRead, .share = platform::kFileShareAll});
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::vector<std::byte> buffer(64 * 1024);
  while (bytes.size() <= limit) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit + 1 - bytes.size()));
    auto got = (*file)->read(std::span(buffer.data(), want));
    if (!got) return std::nullopt;
    if (*got == 0) break;
    const auto* first = reinterpret_cast<const std::uint8_t*>(buffer.data());
    bytes.insert(bytes.end(), first, first + *got);
  }
  return bytes;
}

std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

struct Budgets {
  std::uint64_t bytes_left;
  std::uint64_t pixels_left;
};

// The identity of one candidate's file, or nothing when it is skipped.
std::optional<std::string> compute_identity(platform::FileSystem& fs, const ClipRecord& record, Budgets& left,
                                            const ImageBackfillBudget& budget) {
  if (!is_hex_digest(record.content_hash) || !record.image_path) return std::nullopt;
  const std::string& path = *record.image_path;
  if (!is_plain_local_path(fs, path)) return std::nullopt;
  const std::uint64_t file_budget = std::min(left.bytes_left, budget.file_bytes);
  const auto info = fs.info(path);
  if (!info || info->is_directory() || info->size < 1 || info->size > file_budget) return std::nullopt;
  auto bytes = read_bounded(fs, path, file_budget);
  if (!bytes) return std::nullopt;
  left.bytes_left -= std::min<std::uint64_t>(left.bytes_left, bytes->size());
  if (bytes->size() > file_budget || bytes->empty()) return std::nullopt;
  if (!text::equals_ascii_ci(sha256_hex(*bytes), record.content_hash)) return std::nullopt;
  if (image::sniff_image_format(*bytes) != image::ImageFormat::Png || !is_plain_png(*bytes)) return std::nullopt;
  // The plain check walked the chunks, so the header's width and height are there.
  if (bytes->size() < 24) return std::nullopt;
  const std::uint64_t pixels = std::uint64_t{be32(*bytes, 16)} * be32(*bytes, 20);
  if (pixels == 0 || pixels * 4 > budget.dimension_bytes || pixels > left.pixels_left) return std::nullopt;
  left.pixels_left -= pixels;
  auto key = image_identity_key(*bytes);
  if (!key || key->size() < 16 || !key->starts_with(kPixelIdentityPrefix)) return std::nullopt;
  return std::move(*key);
}

}  // namespace

Result<ItemVersionKeys> backfill_image_identities(const SharedHistoryStore& store, const ClipRecord& record,
                                                  const ImageBackfillBudget& budget) {
  ItemVersionKeys examined;
  if (record.kind != ClipKind::ImageClipItem) return examined;
  std::vector<ClipRecord> candidates{record};
  platform::FileSystem* fs = nullptr;
  {
    auto locked = store.lock();
    auto newest = latest_clip_records(*locked);
    if (!newest) return fail(newest.error());
    const std::size_t taken = std::min(newest->size(), budget.records);
    candidates.insert(candidates.end(), newest->begin(), newest->begin() + static_cast<std::ptrdiff_t>(taken));
    fs = locked->fs;
  }
  Budgets left{budget.total_bytes, budget.pixels};
  for (const ClipRecord& candidate : candidates) {
    if (candidate.kind != ClipKind::ImageClipItem) continue;
    examined.insert(item_version_key(candidate));
    {
      auto locked = store.lock();
      auto stored = load_image_identity(*locked, candidate.content_hash);
      if (!stored) return fail(stored.error());
      if (*stored) continue;
    }
    if (fs == nullptr) continue;
    const auto identity = compute_identity(*fs, candidate, left, budget);
    if (!identity) continue;
    auto locked = store.lock();
    if (auto saved = save_image_identity(*locked, candidate.content_hash, *identity); !saved) {
      return fail(saved.error());
    }
  }
  return examined;
}

}  // namespace vantrell
