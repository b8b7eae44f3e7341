#include "core/capture/volatile_image.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/image/image_decode.h"
#include "core/image/image_format.h"
#include "core/storage_core/resources/image_staging.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::uint64_t kMaxVolatileImageBytes = 67'108'864;
constexpr std::uint64_t kMaxVolatileImagePixels = 41'943'040;
constexpr std::uint64_t kVolatileDecodeMemory = 268'435'456;

constexpr std::array<std::string_view, 8> kImageExtensions = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp"};

std::unexpected<Error> code(std::string_view text) { return fail(Error::other(std::string(text))); }

bool has_image_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = text::ascii_lower(name.substr(dot + 1));
  return std::ranges::find(kImageExtensions, extension) != kImageExtensions.end();
}

bool has_parent_reference(const platform::WindowsPath& path) {
  return std::ranges::find(path.segments, "..") != path.segments.end();
}

// A run of folder names somewhere above the file; "*" matches any one name.
bool has_folder_run(const std::vector<std::string>& folders, std::span<const std::string_view> run) {
  if (folders.size() < run.size()) return false;
  for (std::size_t start = 0; start + run.size() <= folders.size(); ++start) {
    bool all = true;
    for (std::size_t i = 0; i < run.size() && all; ++i) all = run[i] == "*" || folders[start + i] == run[i];
    if (all) return true;
  }
  return false;
}

bool under_temp_folder(const platform::WindowsPath& path, std::string_view temp_folder) {
  if (!platform::is_absolute_windows_path(temp_folder)) return false;
  const platform::WindowsPath temp = platform::parse_windows_path(temp_folder);
  if (temp.segments.empty() || has_parent_reference(temp)) return false;
  if (!text::equals_ascii_ci(platform::windows_path_prefix(temp), platform::windows_path_prefix(path))) return false;
  if (path.segments.size() <= temp.segments.size()) return false;
  for (std::size_t i = 0; i < temp.segments.size(); ++i) {
    if (!text::equals_ascii_ci(temp.segments[i], path.segments[i])) return false;
  }
  return true;
}

std::string_view extension_of(image::ImageFormat format) {
  switch (format) {
    case image::ImageFormat::Png:
      return "png";
    case image::ImageFormat::Jpeg:
      return "jpg";
    case image::ImageFormat::Gif:
      return "gif";
    case image::ImageFormat::WebP:
      return "webp";
    case image::ImageFormat::Tiff:
      return "tiff";
    case image::ImageFormat::Bmp:
      break;
  }
  return "bmp";
}

// The decoder's refusals tell a picture that is too large from one whose
// header cannot be read and one that fails while decoding.
std::string_view decode_failure_code(const Error& error) {
  if (error.message.find("exceeds the limit of") != std::string::npos) return "volatile_image_pixel_limit";
  if (error.message.find("would need more than") != std::string::npos ||
      error.message.find("too large") != std::string::npos) {
    return "volatile_image_invalid";
  }
  return "volatile_image_decode_failed";
}

}  // namespace

std::string system_temp_folder(const platform::Environment& environment) {
  for (std::string_view name : {"TMP", "TEMP", "USERPROFILE"}) {
    if (auto value = environment.get(name); value && !value->empty()) return *value;
  }
  return "C:\\Windows";
}

bool is_volatile_image_path(std::string_view path_text, std::string_view temp_folder) {
  if (!platform::is_absolute_windows_path(path_text)) return false;
  const platform::WindowsPath path = platform::parse_windows_path(path_text);
  if (path.segments.empty() || has_parent_reference(path) || !has_image_extension(path.segments.back())) return false;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i + 1 < path.segments.size(); ++i) folders.push_back(text::ascii_lower(path.segments[i]));
  static constexpr std::array<std::string_view, 2> kPixPin = {"pixpin", "temp"};
  static constexpr std::array<std::string_view, 3> kWeType = {"tencent", "wetype", "clipboardtmp"};
  static constexpr std::array<std::string_view, 4> kWeChat = {"xwechat_files", "*", "temp", "rwtemp"};
  if (has_folder_run(folders, kPixPin) || has_folder_run(folders, kWeType) || has_folder_run(folders, kWeChat)) {
    return true;
  }
  return under_temp_folder(path, temp_folder);
}

Result<std::optional<ClipRecord>> publish_volatile_image(platform::FileSystem& fs, const ClipRecord& record,
                                                         std::string_view capture_folder,
                                                         std::string_view temp_folder) {
  if (record.kind != ClipKind::FileClipItem || record.file_paths.size() != 1 ||
      !is_volatile_image_path(record.file_paths.front(), temp_folder)) {
    return std::optional<ClipRecord>();
  }
  const std::string& source = record.file_paths.front();
  auto info = fs.info(source, true);
  if (!info || info->is_directory() || info->size > kMaxVolatileImageBytes) {
    return code("volatile_image_source_unavailable");
  }
  auto read = fs.read_file(source);
  if (!read || read->size() > kMaxVolatileImageBytes) return code("volatile_image_source_unavailable");
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  const std::optional<image::ImageFormat> format = image::sniff_image_format(bytes);
  if (!format) return code("volatile_image_invalid");
  image::DecodeLimits limits;
  limits.max_pixels = kMaxVolatileImagePixels;
  limits.max_bytes = kVolatileDecodeMemory;
  auto decoded = image::decode_image(bytes, limits);
  if (!decoded) return code(decode_failure_code(decoded.error()));
  if (decoded->empty()) return code("volatile_image_pixel_limit");

  std::string name = "volatile-";
  name.append(new_uuid_v4_hyphenated()).append(".").append(extension_of(*format));
  auto staged = stage_image_file(fs, capture_folder, name, bytes, /*lenient=*/true);
  if (!staged) return code("volatile_image_publish_failed");

  ClipRecord published = record;
  published.kind = ClipKind::ImageClipItem;
  published.body_text = std::string();
  published.file_paths.clear();
  published.image_path = std::move(*staged);
  published.content_hash = sha256_hex(bytes);
  return std::optional<ClipRecord>(std::move(published));
}

}  // namespace vantrell
