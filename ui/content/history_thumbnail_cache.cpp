#include "ui/content/history_thumbnail_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/base/blake3.h"
#include "core/base/text.h"
#include "core/image/image_decode.h"
#include "core/storage_core/resources/image_staging.h"
#include "platform/windows_path.h"
#include "ui/content/history_file_access.h"

namespace vantrell::ui {
namespace {

using platform::FileInfo;

constexpr std::string_view kMagic = "CLTHMB01";
constexpr std::string_view kUnsafe = "THUMB_CACHE_UNSAFE_PATH";
constexpr std::string_view kChanged = "THUMB_CACHE_CHANGED";
constexpr std::string_view kCapacity = "THUMB_CACHE_CAPACITY";
constexpr std::uint64_t kMaxPngBytes = kThumbnailMaxFileBytes - kThumbnailHeaderBytes;
constexpr std::size_t kMaxListed = 8'192;
constexpr std::size_t kMaxRecorded = 4'096;
constexpr std::uint64_t kStagingGrace = 36'000'000'000;  // one hour in 100 ns units
constexpr std::uint64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::unexpected<std::string> code(std::string_view text) { return std::unexpected(std::string(text)); }

std::string access_code(const AccessFailure& failure) {
  switch (failure.kind) {
    case AccessFailure::Kind::Io:
      return thumbnail_io_code(failure.win32);
    case AccessFailure::Kind::Changed:
      return std::string(kChanged);
    case AccessFailure::Kind::Unsafe:
    case AccessFailure::Kind::WrongKind:
      break;
  }
  return std::string(kUnsafe);
}

image::DecodeLimits thumbnail_limits() {
  image::DecodeLimits limits;
  limits.max_pixels = std::uint64_t{kDisplayMaxWidth} * kDisplayMaxHeight;
  limits.max_bytes = 8'388'608;
  return limits;
}

bool has_png_signature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

bool logical_size_ok(float v) { return std::isfinite(v) && v >= 1.0f && v <= 16384.0f; }

Blake3Digest digest_of(std::string_view text) {
  return blake3(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f32(std::vector<std::uint8_t>& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}
std::uint64_t get_u64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
float get_f32(const std::uint8_t* p) {
  std::uint32_t bits = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// A folder component the cache will not live below: cloud-synchronised
// folders, and names the system would change.
bool refused_component(std::string_view component) {
  if (component == "." || component == "..") return true;
  std::string lower = text::ascii_lower(component);
  if (lower == "icloud" || lower == "dropbox" || lower.starts_with("onedrive")) return true;
  if (lower.find(':') != std::string::npos) return true;
  return !lower.empty() && (lower.back() == ' ' || lower.back() == '.');
}

// Checks one folder of the chain and keeps a guard on it.
ThumbResult<void> guard_folder(platform::FileSystem& fs, const std::string& path, ThumbnailFolder& folder) {
  auto info = info_by_path(fs, path);
  if (!info) return std::unexpected(access_code(info.error()));
  if (!attributes_safe(*info) || !info->is_directory()) return code(kUnsafe);
  auto guard = open_guard_handle(fs, path, *info);
  if (!guard) return std::unexpected(access_code(guard.error()));
  folder.guards.push_back(std::move(*guard));
  return {};
}

bool is_hex(std::string_view s, bool lower_only) {
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lower_only && c >= 'A' && c <= 'F');
  });
}

enum class NameForm { Other, Cache, Staging };

NameForm classify_name(std::string_view name) {
  if (name.ends_with(".thumb")) {
    std::string_view stem = name.substr(0, name.size() - 6);
    if (stem.size() == 64 && is_hex(stem, true)) return NameForm::Cache;
    if (stem.size() == 97 && stem[64] == '_' && is_hex(stem.substr(0, 64), true) && is_hex(stem.substr(65), false)) {
      return NameForm::Cache;
    }
    return NameForm::Other;
  }
  if (name.starts_with(kStagingFilePrefix) && name.ends_with(kStagingFileSuffix)) {
    std::string_view middle =
        name.substr(kStagingFilePrefix.size(), name.size() - kStagingFilePrefix.size() - kStagingFileSuffix.size());
    if (name.size() > kStagingFilePrefix.size() + kStagingFileSuffix.size() && !middle.empty() &&
        std::all_of(middle.begin(), middle.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        })) {
      return NameForm::Staging;
    }
  }
  return NameForm::Other;
}

std::string join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.ends_with('\\')) out += '\\';
  out += name;
  return out;
}

std::string slot_key(std::string_view data_root, std::string_view name) {
  std::string root(data_root);
  std::replace(root.begin(), root.end(), '/', '\\');
  while (root.size() > 3 && root.ends_with('\\')) root.pop_back();
  return text::ascii_lower(join(root, name));
}

}  // namespace

std::string thumbnail_io_code(std::uint32_t win32) {
  return win32 == platform::kErrorFileNotFound || win32 == platform::kErrorPathNotFound ? "THUMB_CACHE_MISS"
                                                                                       : "THUMB_CACHE_IO";
}

std::string thumbnail_file_path(std::string_view folder, std::string_view key) {
  return join(folder, std::string(key) + ".thumb");
}

ThumbResult<ThumbnailFolder> open_thumbnail_folder(platform::FileSystem& fs, std::string_view data_root, bool create) {
  if (!platform::is_absolute_windows_path(data_root)) return code(kUnsafe);
  auto parsed = platform::parse_windows_path(data_root);
  if (parsed.kind != platform::WindowsPathKind::Drive && parsed.kind != platform::WindowsPathKind::VerbatimDrive) {
    return code(kUnsafe);
  }
  for (const auto& segment : parsed.segments) {
    if (segment.empty()) continue;
    if (refused_component(segment)) return code(kUnsafe);
  }
  std::string root;
  root += parsed.drive;
  root += ":\\";
  ThumbnailFolder folder;
  std::string current = root;
  if (auto guarded = guard_folder(fs, current, folder); !guarded) return std::unexpected(guarded.error());
  for (const auto& segment : parsed.segments) {
    if (segment.empty()) continue;
    current = join(current, segment);
    if (auto guarded = guard_folder(fs, current, folder); !guarded) return std::unexpected(guarded.error());
  }
  for (std::string_view level : {"Image", "Thumbnails", "history-v1"}) {
    current = join(current, level);
    if (create) {
      auto made = fs.create_directory(current);
      if (!made && made.error().code != platform::kErrorAlreadyExists && made.error().code != platform::kErrorFileExists) {
        return std::unexpected(thumbnail_io_code(made.error().code));
      }
    }
    if (auto guarded = guard_folder(fs, current, folder); !guarded) return std::unexpected(guarded.error());
  }
  folder.path = current;
  return folder;
}

ThumbResult<PixelSize> check_thumbnail_png(std::span<const std::uint8_t> png) {
  if (png.size() < 8 || png.size() > kThumbnailMaxFileBytes || !has_png_signature(png)) return code("THUMB_CACHE_PNG");
  auto size = png_header_size(png);
  if (!size || size->width > kDisplayMaxWidth || size->height > kDisplayMaxHeight) return code("THUMB_CACHE_PNG");
  if (size->width < 1 || size->height < 1) return code("THUMB_CACHE_DIMENSIONS");
  return *size;
}

ThumbResult<DisplayImage> read_thumbnail_record(platform::FileSystem& fs, std::string_view path,
                                                std::string_view identity, std::optional<std::uint32_t> target_height) {
  auto by_path = info_by_path(fs, path);
  if (!by_path) return std::unexpected(access_code(by_path.error()));
  if (!attributes_safe(*by_path)) return code(kUnsafe);
  if (by_path->is_directory() || by_path->size < kThumbnailHeaderBytes || by_path->size > kThumbnailMaxFileBytes) {
    return code("THUMB_CACHE_SIZE");
  }
  auto guard = open_guard_handle(fs, path, *by_path);
  if (!guard) return std::unexpected(access_code(guard.error()));
  auto reader = open_checked_read(fs, path, *by_path);
  if (!reader) return std::unexpected(access_code(reader.error()));

  std::vector<std::uint8_t> bytes(by_path->size);
  std::vector<std::byte> buffer(by_path->size + 1);
  auto got = read_fully(**reader, buffer);
  if (!got) return std::unexpected(thumbnail_io_code(got.error().code));
  auto again = info_by_path(fs, path);
  if (!again) return std::unexpected(access_code(again.error()));
  if (!attributes_safe(*again)) return code(kUnsafe);
  if (*got != by_path->size || !same_file_facts(*again, *by_path)) return code(kChanged);
  auto by_handle = (*reader)->info();
  if (!by_handle) return std::unexpected(thumbnail_io_code(by_handle.error().code));
  if (!same_file_facts(*by_handle, *by_path)) return code(kChanged);
  std::memcpy(bytes.data(), buffer.data(), bytes.size());

  const std::uint8_t* head = bytes.data();
  if (std::memcmp(head, kMagic.data(), 8) != 0) return code("THUMB_CACHE_HEADER");
  float width = get_f32(head + 8);
  float height = get_f32(head + 12);
  if (!logical_size_ok(width) || !logical_size_ok(height)) return code("THUMB_CACHE_DIMENSIONS");
  if (get_u64(head + 16) != bytes.size() - kThumbnailHeaderBytes) return code("THUMB_CACHE_HEADER");
  auto identity_digest = digest_of(identity);
  if (std::memcmp(head + 56, identity_digest.data(), 32) != 0) return code("THUMB_CACHE_HEADER");
  std::span<const std::uint8_t> png(bytes.data() + kThumbnailHeaderBytes, bytes.size() - kThumbnailHeaderBytes);
  auto png_digest = blake3(png);
  if (std::memcmp(head + 24, png_digest.data(), 32) != 0) return code("THUMB_CACHE_DIGEST");
  auto size = check_thumbnail_png(png);
  if (!size) return std::unexpected(size.error());
  if (static_cast<float>(size->width) > width || static_cast<float>(size->height) > height) {
    return code("THUMB_CACHE_DIMENSIONS");
  }
  if (bytes.size() < 96 || !has_png_signature(png)) return code("THUMB_CACHE_PNG");
  auto decoded = image::decode_png(png, thumbnail_limits());
  if (!decoded || decoded->empty()) return code("THUMB_CACHE_PNG");

  DisplayImage value;
  value.logical_width = width;
  value.logical_height = height;
  if (target_height) {
    value.raster = display_raster_for_height(*decoded, *target_height);
    if (!value.raster) return code("THUMB_CACHE_PNG");
  }
  auto encoded = std::make_shared<EncodedImage>();
  encoded->format = image::ImageFormat::Png;
  encoded->bytes.assign(png.begin(), png.end());
  value.encoded = std::move(encoded);
  return value;
}

ThumbResult<std::vector<std::uint8_t>> encode_thumbnail_record(const DisplayImage& value, std::string_view identity) {
  if (!logical_size_ok(value.logical_width) || !logical_size_ok(value.logical_height)) {
    return code("THUMB_CACHE_DIMENSIONS");
  }
  if (!value.encoded) return code("THUMB_CACHE_PNG");
  const auto& png = value.encoded->bytes;
  if (png.size() > kMaxPngBytes) return code("THUMB_CACHE_SIZE");
  if (!has_png_signature(png)) return code("THUMB_CACHE_PNG");
  auto size = png_header_size(png);
  if (!size || size->width > kDisplayMaxWidth || size->height > kDisplayMaxHeight) return code("THUMB_CACHE_PNG");
  if (size->width < 1 || size->height < 1 || static_cast<float>(size->width) > value.logical_width ||
      static_cast<float>(size->height) > value.logical_height) {
    return code("THUMB_CACHE_DIMENSIONS");
  }
  std::vector<std::uint8_t> out;
  out.reserve(png.size() + kThumbnailHeaderBytes);
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  put_f32(out, value.logical_width);
  put_f32(out, value.logical_height);
  put_u64(out, png.size());
  auto png_digest = blake3(png);
  out.insert(out.end(), png_digest.begin(), png_digest.end());
  auto identity_digest = digest_of(identity);
  out.insert(out.end(), identity_digest.begin(), identity_digest.end());
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

ThumbResult<void> remove_cache_file(platform::FileSystem& fs, std::string_view path) {
  auto info = info_by_path(fs, path);
  if (!info) {
    std::string mapped = thumbnail_io_code(info.error().win32);
    if (mapped == "THUMB_CACHE_MISS") return {};
    return std::unexpected(mapped);
  }
  if (info->is_directory() || !attributes_safe(*info)) return code(kUnsafe);
  if (auto removed = fs.delete_file(path); !removed) {
    return std::unexpected(thumbnail_io_code(removed.error().code));
  }
  return {};
}

ThumbResult<void> publish_thumbnail_record(platform::FileSystem& fs, Clock& clock, std::string_view data_root,
                                           std::string_view key, std::span<const std::uint8_t> record,
                                           std::uint64_t byte_limit, std::uint64_t file_limit) {
  auto slot = work_slot(data_root, "quota-maintenance");
  std::lock_guard slot_lock(slot->mutex);
  if (file_limit == 0 || record.size() > byte_limit) return code(kCapacity);
  auto folder = open_thumbnail_folder(fs, data_root, true);
  if (!folder) return std::unexpected(folder.error());
  std::string target = thumbnail_file_path(folder->path, key);
  if (auto removed = remove_cache_file(fs, target); !removed) return removed;

  auto listing = fs.list_directory(folder->path);
  if (!listing) return std::unexpected(thumbnail_io_code(listing.error().code));
  if (listing->size() > kMaxListed) return code(kCapacity);
  struct ScanEntry {
    std::string path;
    std::uint64_t bytes = 0;
    std::uint64_t last_write = 0;
    bool staging = false;
  };
  std::vector<ScanEntry> entries;
  std::uint64_t total = 0;
  for (const auto& entry : *listing) {
    if (!text::is_valid_utf8(entry.name)) continue;
    NameForm form = classify_name(entry.name);
    if (form == NameForm::Other) continue;
    std::string path = join(folder->path, entry.name);
    auto info = info_by_path(fs, path);
    if (!info) return std::unexpected(access_code(info.error()));
    if (info->is_directory() || !attributes_safe(*info)) return code(kUnsafe);
    total = saturating_add(total, info->size);
    entries.push_back({std::move(path), info->size, info->last_write_time, form == NameForm::Staging});
    if (entries.size() > kMaxRecorded) return code(kCapacity);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScanEntry& a, const ScanEntry& b) { return a.last_write < b.last_write; });
  std::uint64_t need = saturating_add(total, record.size());
  std::uint64_t count = entries.size();
  auto met = [&] { return need <= byte_limit && count < file_limit; };
  auto now_ms = clock.now_unix_ms();
  std::uint64_t now = now_ms < 0 ? 0 : static_cast<std::uint64_t>(now_ms) * 10'000 + kFileTimeUnixEpoch;
  for (const auto& entry : entries) {
    if (met()) break;
    if (entry.staging && (entry.last_write > now || now - entry.last_write < kStagingGrace)) continue;
    if (auto removed = remove_cache_file(fs, entry.path); !removed) return removed;
    count = count > 0 ? count - 1 : 0;
    need = saturating_sub(need, entry.bytes);
  }
  if (!met()) return code(kCapacity);

  std::string name = std::string(key) + ".thumb";
  auto staged = stage_image_file(fs, folder->path, name, record, false);
  if (!staged) return code("THUMB_CACHE_PUBLISH");
  std::string_view final_path = *staged;
  std::string_view final_name = final_path.substr(final_path.find_last_of('\\') + 1);
  if (!text::equals_ascii_ci(final_name, name)) {
    if (auto removed = remove_cache_file(fs, *staged); !removed) return removed;
  }
  return {};
}

std::shared_ptr<WorkSlot> work_slot(std::string_view data_root, std::string_view name) {
  static std::mutex registry_mutex;
  static std::unordered_map<std::string, std::weak_ptr<WorkSlot>> registry;
  std::lock_guard lock(registry_mutex);
  std::erase_if(registry, [](const auto& item) { return item.second.expired(); });
  std::string key = slot_key(data_root, name);
  if (auto it = registry.find(key); it != registry.end()) {
    if (auto slot = it->second.lock()) return slot;
  }
  auto slot = std::make_shared<WorkSlot>();
  registry[key] = slot;
  return slot;
}

}  // namespace vantrell::ui
