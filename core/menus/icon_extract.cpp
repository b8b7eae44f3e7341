#include "core/menus/icon_extract.h"

#include <charconv>
#include <limits>
#include <mutex>

#include "core/base/text.h"
#include "core/image/png_encode.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::int32_t kPlainSize = 32;

// Serialises every shell file-info query of the process.
std::mutex& shell_icon_lock() {
  static std::mutex lock;
  return lock;
}

bool is_regular_file(platform::FileSystem& fs, std::string_view path) {
  const auto info = fs.info(path, true);
  return info && !info->is_directory();
}

std::optional<std::int32_t> parse_index(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  if (text.empty() || text == "-") return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct IconGuard {
  platform::ShellIcons& icons;
  platform::IconHandle icon;
  ~IconGuard() {
    if (icon != 0) icons.destroy_icon(icon);
  }
};

struct BitmapsGuard {
  platform::ShellIcons& icons;
  platform::IconBitmaps bitmaps;
  ~BitmapsGuard() {
    if (bitmaps.color != 0) icons.delete_bitmap(bitmaps.color);
    if (bitmaps.mask != 0) icons.delete_bitmap(bitmaps.mask);
  }
};

std::optional<PngBytes> sized_from_file(const IconExtractServices& services, const IconResourceRef& target,
                                        std::uint32_t size) {
  auto icon = services.icons.def_extract_icon(target.file, target.index, 0, size);
  if (!icon || *icon == 0) return std::nullopt;
  IconGuard icon_guard{services.icons, *icon};
  const auto bitmaps = services.icons.icon_info(*icon);
  if (!bitmaps) return std::nullopt;
  BitmapsGuard bitmaps_guard{services.icons, *bitmaps};
  if (bitmaps->color == 0) return std::nullopt;
  const auto info = services.icons.bitmap_info(bitmaps->color);
  if (!info) return std::nullopt;
  const std::int32_t width = info->width;
  const std::int32_t height = info->height < 0 ? -info->height : info->height;
  if (width < 1 || width > 256 || height < 1 || height > 256) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::vector<std::uint8_t> pixels(bytes);
  if (services.icons.bitmap_pixels(bitmaps->color, width, height, pixels.data()) != height) return std::nullopt;
  bool any_alpha = false;
  for (std::size_t i = 3; i < bytes; i += 4) any_alpha = any_alpha || pixels[i] != 0;
  if (!any_alpha) {
    std::vector<std::uint8_t> mask(bytes);
    const bool mask_read =
        bitmaps->mask != 0 && services.icons.bitmap_pixels(bitmaps->mask, width, height, mask.data()) == height;
    for (std::size_t i = 0; i < bytes; i += 4) pixels[i + 3] = !mask_read || mask[i] == 0 ? 255 : 0;
  }
  return encode_bgra_png(pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

}  // namespace

std::optional<IconResourceRef> parse_icon_resource_spec(platform::FileSystem& fs, std::string_view text) {
  const std::size_t comma = text.rfind(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 >= text.size()) return std::nullopt;
  const std::string_view file = text::trim(text.substr(0, comma));
  const auto index = parse_index(text::trim(text.substr(comma + 1)));
  if (!index || file.empty() || !is_regular_file(fs, file)) return std::nullopt;
  return IconResourceRef{std::string(file), *index};
}

std::optional<PngBytes> encode_bgra_png(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                        std::uint32_t height) {
  const std::uint64_t needed = static_cast<std::uint64_t>(width) * height * 4;
  if (pixels.size() < needed || needed == 0) return std::nullopt;
  image::RgbaImage rgba;
  rgba.width = width;
  rgba.height = height;
  rgba.pixels.resize(static_cast<std::size_t>(needed));
  for (std::size_t i = 0; i < needed; i += 4) {
    rgba.pixels[i] = pixels[i + 2];
    rgba.pixels[i + 1] = pixels[i + 1];
    rgba.pixels[i + 2] = pixels[i];
    rgba.pixels[i + 3] = pixels[i + 3];
  }
  auto png = image::encode_png(rgba);
  if (!png) return std::nullopt;
  return std::move(*png);
}

std::optional<PngBytes> icon_to_png(platform::ShellIcons& icons, platform::IconHandle icon) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kPlainSize) * kPlainSize * 4, 0);
  if (icons.draw_icon(icon, kPlainSize, kPlainSize, pixels.data()) != kPlainSize) return std::nullopt;
  return encode_bgra_png(pixels, kPlainSize, kPlainSize);
}

std::optional<PngBytes> shell_icon_png(const IconExtractServices& services, std::string_view path, bool directory,
                                       bool use_file_attributes) {
  std::lock_guard lock(shell_icon_lock());
  const platform::HResult com = services.icons.co_initialize();
  if (!platform::hresult_succeeded(com) && com != platform::kRpcEChangedMode) return std::nullopt;
  const bool uninitialize = platform::hresult_succeeded(com);
  const std::uint32_t attributes = directory ? platform::kAttrDirectory : platform::kAttrNormal;
  const std::uint32_t flags = platform::kShgfiIcon | (use_file_attributes ? platform::kShgfiUseFileAttributes : 0u);
  const platform::IconHandle icon = services.icons.shell_file_icon(path, attributes, flags);
  std::optional<PngBytes> png;
  if (icon != 0) {
    png = icon_to_png(services.icons, icon);
    services.icons.destroy_icon(icon);
  }
  if (uninitialize) services.icons.co_uninitialize();
  return png;
}

std::optional<PngBytes> extract_icon_png(const IconExtractServices& services, std::string_view path) {
  if (const auto ref = parse_icon_resource_spec(services.fs, path)) {
    const platform::ExtractedIcons icons = services.icons.extract_icon_ex(ref->file, ref->index);
    const platform::IconHandle chosen = icons.large != 0 ? icons.large : icons.small;
    std::optional<PngBytes> png;
    if (chosen != 0) png = icon_to_png(services.icons, chosen);
    if (icons.large != 0) services.icons.destroy_icon(icons.large);
    if (icons.small != 0) services.icons.destroy_icon(icons.small);
    if (png) return png;
  }
  if (path == "." || path == "..") return shell_icon_png(services, "folder", true, true);
  if (path.starts_with('.') && path.find_first_of("/\\") == std::string_view::npos) {
    return shell_icon_png(services, path, false, true);
  }
  const auto info = services.fs.info(path, true);
  if (info) return shell_icon_png(services, path, info->is_directory(), false);
  return std::nullopt;
}

std::optional<PngBytes> extract_icon_png_sized(const IconExtractServices& services, std::string_view path,
                                               std::uint32_t size) {
  IconResourceRef target;
  if (auto ref = parse_icon_resource_spec(services.fs, path)) {
    target = std::move(*ref);
  } else {
    target = IconResourceRef{std::string(path), 0};
  }
  if (is_regular_file(services.fs, target.file)) {
    if (auto png = sized_from_file(services, target, size)) return png;
  }
  return extract_icon_png(services, path);
}

}  // namespace vantrell
