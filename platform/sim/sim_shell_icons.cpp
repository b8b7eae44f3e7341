#include "platform/sim/sim_shell_icons.h"

#include <algorithm>
#include <cstring>

#include "core/base/text.h"
#include "platform/fs.h"

namespace vantrell::platform::sim {

namespace {

SimIconImage scaled(const SimIconImage& image, std::int32_t width, std::int32_t height) {
  if (width == image.width && height == image.height) return image;
  SimIconImage out;
  out.width = width;
  out.height = height;
  out.bgra.resize(static_cast<std::size_t>(width) * height * 4);
  if (!image.mask.empty()) out.mask.resize(static_cast<std::size_t>(width) * height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t sx = static_cast<std::size_t>(x) * image.width / width;
      const std::size_t sy = static_cast<std::size_t>(y) * image.height / height;
      const std::size_t from = sy * image.width + sx;
      const std::size_t to = static_cast<std::size_t>(y) * width + x;
      std::memcpy(&out.bgra[to * 4], &image.bgra[from * 4], 4);
      if (!image.mask.empty()) out.mask[to] = image.mask[from];
    }
  }
  return out;
}

std::string extension_key(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return text::ascii_lower(name.substr(dot));
}

std::string resource_key(std::string_view file, std::int32_t index) {
  return text::ascii_lower(file) + "," + std::to_string(index);
}

}  // namespace

SimIconImage SimIconImage::solid(std::int32_t size, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                                 std::uint8_t alpha) {
  SimIconImage image;
  image.width = size;
  image.height = size;
  image.bgra.reserve(static_cast<std::size_t>(size) * size * 4);
  for (std::int32_t i = 0; i < size * size; ++i) {
    image.bgra.insert(image.bgra.end(), {blue, green, red, alpha});
  }
  return image;
}

SimShellIcons::SimShellIcons(std::shared_ptr<FileSystem> fs) : fs_(std::move(fs)) {}

HResult SimShellIcons::co_initialize() {
  if (auto failure = failures_.take(IconOp::CoInitialize)) return *failure;
  ++com_balance_;
  return kSOk;
}

void SimShellIcons::co_uninitialize() { --com_balance_; }

IconHandle SimShellIcons::new_icon(const SimIconImage& image) {
  std::lock_guard lock(mutex_);
  const IconHandle handle = ++next_handle_;
  icons_.emplace(handle, image);
  return handle;
}

std::optional<SimIconImage> SimShellIcons::find(const std::map<std::string, SimIconImage, std::less<>>& table,
                                                const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void SimShellIcons::extracted() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  ++extractions_;
  if (hook) hook();
}

IconHandle SimShellIcons::shell_file_icon(std::string_view path, std::uint32_t attributes, std::uint32_t flags) {
  if (failures_.take(IconOp::ShellFileIcon)) return 0;
  std::optional<SimIconImage> image;
  if ((flags & kShgfiUseFileAttributes) != 0) {
    if ((attributes & kAttrDirectory) != 0) {
      std::lock_guard lock(mutex_);
      image = folder_;
    } else {
      image = find(types_, extension_key(path));
    }
  } else {

    const auto info = fs_ ? fs_->info(path, true) : Win32Result<FileInfo>(std::unexpected(Win32Error(kErrorFileNotFound)));
    if (!info) return 0;
    image = find(paths_, text::ascii_lower(path));
    if (!image && info->is_directory()) {
      std::lock_guard lock(mutex_);
      image = folder_;
    }
    if (!image && !info->is_directory()) image = find(types_, extension_key(path));
  }
  if (!image && (attributes & kAttrDirectory) == 0) {
    std::lock_guard lock(mutex_);
    image = default_file_;
  }
  if (!image) return 0;
  extracted();
  return new_icon(*image);
}

ExtractedIcons SimShellIcons::extract_icon_ex(std::string_view file, std::int32_t index) {
  if (failures_.take(IconOp::ExtractIconEx)) return {};
  if (!fs_ || !fs_->exists(file)) return {};
  auto image = find(resources_, resource_key(file, index));
  if (!image && index == 0) image = find(paths_, text::ascii_lower(file));
  if (!image) return {};
  extracted();
  return ExtractedIcons{new_icon(*image), new_icon(scaled(*image, 16, 16)), 1};
}

std::expected<IconHandle, HResult> SimShellIcons::def_extract_icon(std::string_view file, std::int32_t index,
                                                                   std::uint32_t, std::uint32_t size) {
  if (auto failure = failures_.take(IconOp::DefExtractIcon)) return std::unexpected(*failure);
  if (!fs_ || !fs_->exists(file)) return std::unexpected(kEFail);
  auto image = find(resources_, resource_key(file, index));
  if (!image && index == 0) image = find(paths_, text::ascii_lower(file));
  if (!image) return std::unexpected(kSFalse);
  extracted();
  const auto side = static_cast<std::int32_t>(size);
  return new_icon(scaled(*image, side, side));
}

std::optional<IconBitmaps> SimShellIcons::icon_info(IconHandle icon) {
  if (failures_.take(IconOp::IconInfo)) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto it = icons_.find(icon);
  if (it == icons_.end()) return std::nullopt;
  IconBitmaps out;
  out.color = ++next_handle_;
  bitmaps_.emplace(out.color, it->second);
  if (!it->second.mask.empty()) {
    SimIconImage mask;
    mask.width = it->second.width;
    mask.height = it->second.height;
    for (std::uint8_t m : it->second.mask) {
      const std::uint8_t v = m == 0 ? 0 : 255;
      mask.bgra.insert(mask.bgra.end(), {v, v, v, 0});
    }
    out.mask = ++next_handle_;
    bitmaps_.emplace(out.mask, std::move(mask));
  }
  return out;
}

std::optional<BitmapInfo> SimShellIcons::bitmap_info(GdiHandle bitmap) {
  if (failures_.take(IconOp::BitmapInfo)) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto it = bitmaps_.find(bitmap);
  if (it == bitmaps_.end()) return std::nullopt;
  return BitmapInfo{it->second.width, it->second.height, it->second.width * 4, 1, 32};
}

std::int32_t SimShellIcons::bitmap_pixels(GdiHandle bitmap, std::int32_t width, std::int32_t height,
                                          std::uint8_t* pixels) {
  if (failures_.take(IconOp::BitmapPixels)) return 0;
  std::lock_guard lock(mutex_);
  auto it = bitmaps_.find(bitmap);
  if (it == bitmaps_.end() || width <= 0 || height <= 0) return 0;
  const SimIconImage image = scaled(it->second, width, height);
  std::memcpy(pixels, image.bgra.data(), image.bgra.size());
  return height;
}

std::int32_t SimShellIcons::draw_icon(IconHandle icon, std::int32_t width, std::int32_t height,
                                      std::uint8_t* pixels) {
  if (failures_.take(IconOp::DrawIcon)) return 0;
  std::optional<SimIconImage> source;
  {
    std::lock_guard lock(mutex_);
    auto it = icons_.find(icon);
    if (it != icons_.end()) source = it->second;
  }
  if (!source || width <= 0 || height <= 0) return 0;
  const SimIconImage image = scaled(*source, width, height);
  bool has_alpha = false;
  for (std::size_t i = 3; i < image.bgra.size(); i += 4) has_alpha = has_alpha || image.bgra[i] != 0;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* from = &image.bgra[i * 4];
    std::uint8_t* to = pixels + i * 4;
    if (has_alpha) {
      std::memcpy(to, from, 4);
    } else if (!image.mask.empty() && image.mask[i] != 0) {
      std::memset(to, 0, 4);  // the background shows through
    } else {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0;
    }
  }
  return height;
}

bool SimShellIcons::delete_bitmap(GdiHandle bitmap) {
  std::lock_guard lock(mutex_);
  return bitmaps_.erase(bitmap) > 0;
}

bool SimShellIcons::destroy_icon(IconHandle icon) {
  std::lock_guard lock(mutex_);
  return icons_.erase(icon) > 0;
}

void SimShellIcons::set_type_icon(std::string_view extension, SimIconImage image) {
  std::lock_guard lock(mutex_);
  std::string key = text::ascii_lower(extension);
  if (!key.starts_with('.')) key.insert(key.begin(), '.');
  types_.insert_or_assign(std::move(key), std::move(image));
}

void SimShellIcons::set_folder_icon(SimIconImage image) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(image);
}

void SimShellIcons::set_default_file_icon(SimIconImage image) {
  std::lock_guard lock(mutex_);
  default_file_ = std::move(image);
}

void SimShellIcons::set_path_icon(std::string_view path, SimIconImage image) {
  std::lock_guard lock(mutex_);
  paths_.insert_or_assign(text::ascii_lower(path), std::move(image));
}

void SimShellIcons::set_resource_icon(std::string_view file, std::int32_t index, SimIconImage image) {
  std::lock_guard lock(mutex_);
  resources_.insert_or_assign(resource_key(file, index), std::move(image));
}

void SimShellIcons::on_extraction(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::size_t SimShellIcons::live_icons() const {
  std::lock_guard lock(mutex_);
  return icons_.size();
}

std::size_t SimShellIcons::live_bitmaps() const {
  std::lock_guard lock(mutex_);
  return bitmaps_.size();
}

}  // namespace vantrell::platform::sim
