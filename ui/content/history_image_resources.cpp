#include "ui/content/history_image_resources.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "core/base/blake3.h"
#include "core/base/hex.h"
#include "core/base/log.h"
#include "core/base/text.h"
#include "core/image/image_decode.h"
#include "core/image/png_encode.h"
#include "platform/windows_path.h"
#include "ui/content/history_file_access.h"
#include "ui/content/history_thumbnail_cache.h"
#include "ui/content/image_probe.h"
#include "ui/content/image_scaling.h"

namespace vantrell::ui {
namespace {

using platform::FileInfo;

constexpr std::string_view kPath = "HISTORY_IMAGE_PATH";
constexpr std::string_view kUnsafe = "HISTORY_IMAGE_UNSAFE_PATH";
constexpr std::string_view kChanged = "HISTORY_IMAGE_SOURCE_CHANGED";
constexpr std::string_view kDecode = "HISTORY_IMAGE_DECODE";
constexpr std::uint64_t kFirstWindow = 512;
constexpr std::uint64_t kMaxWindow = 262'144;
constexpr std::uint64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;
constexpr std::string_view kImageTarget = "vantrell_drav::history_image_resources";
constexpr std::string_view kCacheTarget = "vantrell_drav::history_thumbnail_cache";

std::unexpected<std::string> code(std::string_view text) { return std::unexpected(std::string(text)); }

std::string access_code(const AccessFailure& failure) {
  switch (failure.kind) {
    case AccessFailure::Kind::Io:
      return history_image_io_code(failure.win32);
    case AccessFailure::Kind::Changed:
      return std::string(kChanged);
    case AccessFailure::Kind::WrongKind:
      return std::string(kPath);
    case AccessFailure::Kind::Unsafe:
      break;
  }
  return std::string(kUnsafe);
}

FileStamp stamp_of(const FileInfo& info) {
  FileStamp stamp;
  stamp.bytes = info.size;
  if (info.last_write_time >= kFileTimeUnixEpoch) stamp.modified = info.last_write_time - kFileTimeUnixEpoch;
  stamp.attributes = info.attributes;
  return stamp;
}

// Nanoseconds in decimal: the 100 ns count with two zeros appended.
std::string time_text(const std::optional<std::uint64_t>& t) {
  if (!t) return "None";
  return *t == 0 ? "Some(0)" : fmt::format("Some({}00)", *t);
}

std::string stamp_text(const FileStamp& stamp) {
  return fmt::format("FileStamp {{ bytes: {}, modified: {}, created: {}, attributes: {} }}", stamp.bytes,
                     time_text(stamp.modified), time_text(stamp.created), stamp.attributes);
}

std::span<const std::uint8_t> as_u8(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Logs a failure once per item and code, not on every retry or frame.
bool first_report(std::string_view item_id, std::string_view failure) {
  static std::mutex mutex;
  static std::set<std::pair<std::string, std::string>> reported;
  std::lock_guard lock(mutex);
  return reported.emplace(std::string(item_id), std::string(failure)).second;
}

std::string file_name_of(std::string_view path) {
  auto slash = path.find_last_of("\\/");
  return text::sanitize_utf8(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string hex_digest(const Blake3Digest& digest) { return to_hex(digest); }

std::int64_t elapsed_ms(Clock& clock, SteadyTime start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady_now() - start).count();
}

}  // namespace

HistoryImageStatus history_image_status(std::string_view code_text) {
  if (code_text.empty()) return HistoryImageStatus::Ready;
  if (code_text == kChanged) return HistoryImageStatus::SourceChanged;
  if (code_text == kPath || code_text == "HISTORY_IMAGE_SIZE" || code_text == kUnsafe) return HistoryImageStatus::Refused;
  if (code_text == kDecode) return HistoryImageStatus::Undecodable;
  return HistoryImageStatus::Unavailable;
}

std::string history_image_io_code(std::uint32_t win32) {
  if (win32 == platform::kErrorFileNotFound || win32 == platform::kErrorPathNotFound) return "HISTORY_IMAGE_MISSING";
  if (win32 == platform::kErrorSharingViolation || win32 == platform::kErrorLockViolation) return "HISTORY_IMAGE_BUSY";
  if (win32 == platform::kErrorAccessDenied) return "HISTORY_IMAGE_ACCESS";
  return "HISTORY_IMAGE_READ";
}

ImageResult<HistoryImageSource> open_history_image_source(platform::FileSystem& fs, std::string_view path) {
  if (!platform::is_absolute_windows_path(path)) return code(kPath);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return code(kPath);
    start = end + 1;
  }
  if (path.size() >= 4 && path.starts_with("\\\\.\\")) return code(kPath);
  if (text::starts_with_ascii_ci(path, "\\\\?\\globalroot\\")) return code(kPath);

  HistoryImageSource source;
  source.path = std::string(path);
  auto ancestors = path_ancestors(path);
  if (ancestors.empty()) return code(kPath);
  FileInfo file_info;
  for (std::size_t i = 0; i < ancestors.size(); ++i) {
    bool last = i + 1 == ancestors.size();
    auto info = info_by_path(fs, ancestors[i]);
    if (!info) return std::unexpected(access_code(info.error()));
    if (!attributes_safe(*info)) return code(kUnsafe);
    if (!last && !info->is_directory()) return code(kPath);
    auto guard = open_guard_handle(fs, ancestors[i], *info);
    if (!guard) return std::unexpected(access_code(guard.error()));
    source.guards.push_back(std::move(*guard));
    if (last) file_info = *info;
  }
  if (file_info.is_directory() || file_info.size > kHistoryImageMaxBytes) return code("HISTORY_IMAGE_SIZE");
  if (file_info.size == 0) return code("HISTORY_IMAGE_EMPTY");
  auto reader = open_checked_read(fs, path, file_info);
  if (!reader) return std::unexpected(access_code(reader.error()));
  source.reader = std::move(*reader);
  source.stamp = stamp_of(file_info);
  return source;
}

std::string history_image_source_key(const HistoryImageSource& source, std::span<const std::uint8_t> prefix) {
  Blake3Hasher hasher;
  static constexpr std::uint8_t kDomain[] = "history-image-file-v1";  // with its terminating zero
  hasher.update(std::span(kDomain, sizeof(kDomain)));
  hasher.update(text::sanitize_utf8(source.path));
  hasher.update(stamp_text(source.stamp));
  hasher.update(prefix);
  return hex_digest(hasher.finalize());
}

ImageResult<void> verify_source_unchanged(platform::FileSystem& fs, HistoryImageSource& source) {
  if (!source.reader) return code("HISTORY_IMAGE_READ");
  auto by_handle = source.reader->info();
  if (!by_handle) return std::unexpected(history_image_io_code(by_handle.error().code));
  auto by_path = info_by_path(fs, source.path);
  if (!by_path) return std::unexpected(access_code(by_path.error()));
  if (!attributes_safe(*by_handle) || !attributes_safe(*by_path)) return code(kUnsafe);
  if (!(stamp_of(*by_handle) == source.stamp) || !(stamp_of(*by_path) == source.stamp)) return code(kChanged);
  return {};
}

namespace {

ImageResult<HistoryImageHeader> read_header_checked(platform::FileSystem* fs, HistoryImageSource& source) {
  std::uint64_t size = source.stamp.bytes;
  std::uint64_t window = std::min(kFirstWindow, size);
  std::vector<std::byte> buffer;
  std::optional<PixelSize> pixels;
  while (true) {
    std::size_t have = buffer.size();
    buffer.resize(window);
    auto got = read_fully(*source.reader, std::span(buffer).subspan(have));
    if (!got) return std::unexpected(history_image_io_code(got.error().code));
    if (have + *got < window) return code("HISTORY_IMAGE_READ");
    pixels = probe_pixel_size(as_u8(buffer));
    if (pixels) break;
    if (window >= kMaxWindow || window >= size) return code("HISTORY_IMAGE_HEADER");
    window = std::min({window * 4, kMaxWindow, size});
  }
  if (fs) {
    if (auto same = verify_source_unchanged(*fs, source); !same) return std::unexpected(same.error());
  }
  HistoryImageHeader header;
  header.source_key = history_image_source_key(source, as_u8(buffer));
  header.file_size = size;
  header.prefix_length = buffer.size();
  header.width = pixels->width;
  header.height = pixels->height;
  return header;
}

}  // namespace

ImageResult<HistoryImageHeader> read_image_header(HistoryImageSource& source) {
  return read_header_checked(nullptr, source);
}

ImageResult<HistoryImageHeader> probe_history_image(platform::FileSystem& fs, std::string_view path) {
  auto source = open_history_image_source(fs, path);
  if (!source) return std::unexpected(source.error());
  return read_header_checked(&fs, *source);
}

std::string history_display_key(std::string_view source_key, std::uint32_t target_height) {
  static constexpr std::string_view kPrefix("history-display-png-triangle-v2\0width=1024\0height=", 50);
  Blake3Hasher hasher;
  hasher.update(kPrefix);
  std::uint8_t height[4];
  for (int i = 0; i < 4; ++i) height[i] = static_cast<std::uint8_t>(target_height >> (8 * i));
  hasher.update(std::span(height, 4));
  hasher.update(source_key);
  return hex_digest(hasher.finalize());
}

std::optional<ListContentKey> history_primary_image_key(std::string_view kind, std::string_view item_id,
                                                        std::string_view source_key) {
  if (kind != "ImageClipItem") return std::nullopt;
  static constexpr std::string_view kPrefix("history-primary-image-v2:1024x640\0", 34);
  std::string input(kPrefix);
  input += item_id;
  input += '\0';
  input += source_key;
  ListContentKey key;
  key.kind = ListContentKey::Kind::Mixed;
  key.parts.push_back({ContentKeyPart::Kind::Image, "@history-primary:" + blake3_hex(input)});
  return key;
}

ContentImageSlots empty_primary_image_content() {
  ContentImageSlots slots;
  slots.emplace(std::string(kHistoryPrimaryImageSlot), std::nullopt);
  return slots;
}

ImageResult<DisplayImage> render_display_thumbnail(platform::FileSystem& fs, HistoryImageSource source,
                                                   const HistoryImageHeader& header, std::uint32_t target_height) {
  if (auto at = source.reader->seek(0, platform::SeekOrigin::Begin); !at) {
    return std::unexpected(history_image_io_code(at.error().code));
  }
  std::vector<std::byte> buffer(header.file_size + 1);
  auto got = read_fully(*source.reader, buffer);
  if (!got) return std::unexpected(history_image_io_code(got.error().code));
  if (*got != header.file_size || *got > kHistoryImageMaxBytes) return code(kChanged);
  buffer.resize(*got);
  if (auto same = verify_source_unchanged(fs, source); !same) return std::unexpected(same.error());
  auto bytes = as_u8(buffer);
  if (header.prefix_length > bytes.size() ||
      history_image_source_key(source, bytes.first(header.prefix_length)) != header.source_key) {
    return code(kChanged);
  }
  source.reader.reset();
  source.guards.clear();

  auto decoded = image::decode_image(bytes);
  if (!decoded || decoded->empty()) return code(kDecode);
  auto fit = fit_within(decoded->width, decoded->height, kDisplayMaxWidth, clamp_target_height(target_height));
  auto scaled = scale_area_average(*decoded, fit.width, fit.height);
  auto png = image::encode_png(scaled);
  if (!png) return code(kDecode);
  auto encoded = std::make_shared<EncodedImage>();
  encoded->format = image::ImageFormat::Png;
  encoded->bytes = std::move(*png);
  DisplayImage value;
  value.encoded = std::move(encoded);
  value.logical_width = static_cast<float>(header.width);
  value.logical_height = static_cast<float>(header.height);
  ContentImageSlots slots = empty_primary_image_content();
  slots[std::string(kHistoryPrimaryImageSlot)] = value;
  fit_image_slots_to_budget(slots, kHistoryImageMaxBytes);
  if (!slots[std::string(kHistoryPrimaryImageSlot)]) return code(kDecode);
  return value;
}

HistoryImageResource load_history_image(platform::FileSystem& fs, Clock& clock, const HistoryImageRequest& request) {
  SteadyTime start = clock.steady_now();
  auto failed = [&](std::string failure) {
    HistoryImageResource resource;
    resource.content = empty_primary_image_content();
    resource.status = history_image_status(failure);
    if (first_report(request.item_id, failure)) {
      log::target(kImageTarget).warn("History thumbnail unavailable: {}, {}ms", failure, elapsed_ms(clock, start));
    }
    resource.code = std::move(failure);
    return resource;
  };
  if (!request.image_path) return failed("HISTORY_IMAGE_UNAVAILABLE");
  auto source = open_history_image_source(fs, *request.image_path);
  if (!source) return failed(source.error());
  auto header = read_header_checked(&fs, *source);
  if (!header) return failed(header.error());
  std::uint32_t target = clamp_target_height(request.target_height);
  std::string display_key = history_display_key(header->source_key, target);

  std::optional<HistoryImageSource> held(std::move(*source));
  std::optional<DisplayImage> value;
  {
    auto slot = work_slot(request.data_root, display_key);
    std::lock_guard slot_lock(slot->mutex);
    if (auto* done = std::get_if<DisplayImage>(&slot->state)) {
      value = *done;
    } else if (auto* code_text = std::get_if<std::string>(&slot->state)) {
      return failed(*code_text);
    } else {
      ThumbResult<DisplayImage> cached = std::unexpected(std::string("THUMB_CACHE_MISS"));
      if (auto folder = open_thumbnail_folder(fs, request.data_root, false)) {
        cached = read_thumbnail_record(fs, thumbnail_file_path(folder->path, display_key), display_key, target);
      } else {
        cached = std::unexpected(folder.error());
      }
      if (!cached && cached.error() != "THUMB_CACHE_MISS") {
        log::target(kCacheTarget).debug("History thumbnail cache read skipped category={}", cached.error());
      }
      if (cached) {
        value = std::move(*cached);
      } else {
        auto rendered = render_display_thumbnail(fs, std::move(*held), *header, target);
        held.reset();
        if (!rendered) {
          slot->state = rendered.error();
          return failed(rendered.error());
        }
        if (rendered->encoded && rendered->encoded->format == image::ImageFormat::Png) {
          auto record = encode_thumbnail_record(*rendered, display_key);
          ThumbResult<void> written = record ? publish_thumbnail_record(fs, clock, request.data_root, display_key,
                                                                        *record, kThumbnailQuotaBytes,
                                                                        kThumbnailQuotaFiles)
                                             : std::unexpected(record.error());
          if (!written) {
            log::target(kCacheTarget).debug("History thumbnail cache write skipped category={}", written.error());
          }
        }
        value = display_image_for_height(std::move(*rendered), target);
      }
      slot->state = *value;
    }
  }
  if (held) {
    if (auto same = verify_source_unchanged(fs, *held); !same) return failed(same.error());
    held.reset();
  }
  HistoryImageResource resource;
  resource.content = empty_primary_image_content();
  resource.content[std::string(kHistoryPrimaryImageSlot)] = std::move(*value);
  fit_image_slots_to_budget(resource.content, kHistoryImageMaxBytes);
  resource.info = HistoryImageInfo{text::sanitize_utf8(*request.image_path), file_name_of(*request.image_path),
                                   header->source_key, header->width, header->height};
  resource.status = HistoryImageStatus::Ready;
  log::target(kImageTarget).debug("History thumbnail ready in {}ms", elapsed_ms(clock, start));
  return resource;
}

}  // namespace vantrell::ui
