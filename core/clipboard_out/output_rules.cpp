#include "core/clipboard_out/output_rules.h"

#include <cstring>
#include <limits>

#include "core/base/text.h"
#include "core/image/image_decode.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

// The last non-empty component of a Windows path, or none.
std::optional<std::string_view> final_component(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const std::size_t sep = path.find_last_of("\\/");
  const std::string_view last = sep == std::string_view::npos ? path : path.substr(sep + 1);
  if (last.empty() || last == "..") return std::nullopt;
  return last;
}

bool stem_is_one_of(std::string_view name, std::initializer_list<std::string_view> stems) {
  const std::string stem = process_name_stem(name);
  for (std::string_view s : stems) {
    if (stem == s) return true;
  }
  return false;
}

void put_u32(std::vector<std::byte>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string process_name_stem(std::string_view name) {
  std::string_view stem = name;
  if (const auto last = final_component(name)) {
    stem = *last;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    if (!text::is_valid_utf8(stem)) stem = name;
  }
  return text::ascii_lower(text::trim(stem));
}

bool is_wechat_family_target(std::string_view name) { return stem_is_one_of(name, {"wechat", "weixin", "wxwork"}); }

bool is_image_file_name(std::string_view path) {
  const auto last = final_component(path);
  if (!last) return false;
  const std::size_t dot = last->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = last->substr(dot + 1);
  if (extension.empty() || !text::is_valid_utf8(extension)) return false;
  const std::string lower = text::ascii_lower(extension);
  return lower == "png" || lower == "jpg" || lower == "jpeg" || lower == "bmp" || lower == "gif" || lower == "webp";
}

std::vector<std::string> existing_file_paths(platform::FileSystem& fs, const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    if (fs.info(path, true).has_value()) kept.push_back(path);
  }
  return kept;
}

ImagePasteMode image_paste_mode(std::string_view target, std::uint64_t file_size) {
  if (stem_is_one_of(target, {"qq", "tim", "wechat", "weixin", "wxwork"})) return ImagePasteMode::RichEditReference;
  if (stem_is_one_of(target, {"winword", "explorer", "powerpnt"})) return ImagePasteMode::FileOnly;
  return file_size < kBitmapPasteSizeLimit ? ImagePasteMode::BitmapAndFile : ImagePasteMode::FileOnly;
}

Result<std::vector<std::byte>> image_bytes_to_dib(std::span<const std::byte> bytes) {
  auto decoded = image::decode_image(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!decoded) return fail(Error::other(decoded.error().message));
  const image::RgbaImage& picture = *decoded;
  constexpr std::uint32_t kMaxSide = std::numeric_limits<std::int32_t>::max();
  if (picture.width > kMaxSide) return fail(Error::other("image is too wide"));
  if (picture.height > kMaxSide) return fail(Error::other("image is too high"));
  if (picture.width == 0 || picture.height == 0) return fail(Error::other("empty image"));

  constexpr std::size_t kHeaderSize = 40;
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
  std::vector<std::byte> dib(kHeaderSize + row_bytes * picture.height);
  put_u32(dib, 0, kHeaderSize);
  put_u32(dib, 4, picture.width);
  put_u32(dib, 8, picture.height);  // positive: rows bottom-up
  dib[12] = std::byte{1};           // planes
  dib[14] = std::byte{32};          // bits per pixel; compression and the rest stay 0
  for (std::uint32_t row = 0; row < picture.height; ++row) {
    const std::uint8_t* src = picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - row) * row_bytes;
    std::byte* dst = dib.data() + kHeaderSize + static_cast<std::size_t>(row) * row_bytes;
    for (std::size_t x = 0; x < row_bytes; x += 4) {
      dst[x] = static_cast<std::byte>(src[x + 2]);
      dst[x + 1] = static_cast<std::byte>(src[x + 1]);
      dst[x + 2] = static_cast<std::byte>(src[x]);
      dst[x + 3] = static_cast<std::byte>(src[x + 3]);
    }
  }
  return dib;
}

Result<std::vector<std::byte>> image_file_to_dib(platform::FileSystem& fs, std::string_view path) {
  auto bytes = fs.read_file(path);
  if (!bytes) return fail(Error::other(bytes.error().text()));
  return image_bytes_to_dib(std::as_bytes(std::span(bytes->data(), bytes->size())));
}

}  // namespace vantrell
