#include "core/windows/window_background.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/model/path_file_name.h"
#include "core/windows/window_labels.h"

namespace vantrell {

namespace {

constexpr std::size_t kChunk = 65'536;

}  // namespace

std::optional<std::string> path_extension(std::string_view path) {
  const std::optional<std::string> name = path_file_name(path);
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name->size()) return std::nullopt;
  std::string extension = name->substr(dot + 1);
  if (!text::is_valid_utf8(extension)) return std::nullopt;
  return extension;
}

std::string mime_type_for_path(std::string_view path) {
  const std::string extension = text::ascii_lower(path_extension(path).value_or(""));
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "gif") return "image/gif";
  if (extension == "bmp") return "image/bmp";
  if (extension == "webp") return "image/webp";
  return "application/octet-stream";
}

std::optional<std::string> effective_background_path(const std::optional<std::string>& clip_setting,
                                                     std::string_view global_setting) {
  if (clip_setting) return clip_setting;
  if (!global_setting.empty()) return std::string(global_setting);
  return std::nullopt;
}

WindowBackgroundSnapshot read_window_background(platform::FileSystem& fs, std::string data_root,
                                                std::optional<std::string> image_path, std::uint64_t max_bytes) {
  WindowBackgroundSnapshot snapshot{std::move(data_root), std::move(image_path), std::nullopt, false};
  if (!snapshot.image_path) return snapshot;
  auto file = fs.open({.path = *snapshot.image_path,
                       .access = platform::kGenericRead,
                       .share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete,
                       .disposition = platform::Disposition::OpenExisting,
                       .flags_and_attributes = 0});
  if (!file) return snapshot;
  auto info = (*file)->info();
  if (!info) return snapshot;
  if (info->size > max_bytes) {
    snapshot.too_large = true;
    return snapshot;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(info->size, max_bytes)));
  std::vector<std::byte> chunk(kChunk);
  while (bytes.size() < max_bytes) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, max_bytes - bytes.size()));
    auto got = (*file)->read(std::span<std::byte>(chunk.data(), want));
    if (!got) return snapshot;
    if (*got == 0) break;
    const auto* data = reinterpret_cast<const std::uint8_t*>(chunk.data());
    if (bytes.capacity() < bytes.size() + *got) {
      bytes.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(max_bytes, std::max(bytes.capacity() * 2, bytes.size() + *got))));
    }
    bytes.insert(bytes.end(), data, data + *got);
  }
  if (bytes.size() == max_bytes) {
    std::byte probe[1];
    auto got = (*file)->read(std::span<std::byte>(probe, 1));
    if (!got) return snapshot;
    if (*got > 0) {
      snapshot.too_large = true;
      return snapshot;
    }
  }
  snapshot.image = WindowBackgroundImage{std::move(bytes), mime_type_for_path(*snapshot.image_path)};
  return snapshot;
}

}  // namespace vantrell
