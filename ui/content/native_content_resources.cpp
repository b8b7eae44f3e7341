#include "ui/content/native_content_resources.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

#include "core/image/image_decode.h"
#include "core/image/image_format.h"
#include "core/image/png_encode.h"
#include "ui/content/image_byte_measure.h"
#include "ui/content/image_scaling.h"

namespace vantrell::ui {
namespace {

constexpr std::uint64_t kBaseCost = 72;
constexpr std::uint64_t kImageEntryCost = 128;
constexpr std::uint64_t kIconEntryCost = 96;
constexpr std::uint64_t kFileStateEntryCost = 128;
constexpr std::uint64_t kHandleCost = 64;
// Pictures read from disk for a preview are refused above this size unread.
constexpr std::uint64_t kMaxPictureFileBytes = 67'108'864;

std::optional<std::uint64_t> pixel_bytes(const SharedEncodedImage& image, const SharedImage& raster) {
  if (raster) return std::uint64_t{raster->rgba.size()};
  if (!image) return std::nullopt;
  return decoded_image_bytes(*image);
}

// Encoded bytes + handle + both pixel copies; nothing when unknown.
std::optional<std::uint64_t> image_cost(const SharedEncodedImage& image, const SharedImage& raster) {
  auto pixels = pixel_bytes(image, raster);
  if (!pixels) return std::nullopt;
  std::uint64_t cost = saturating_add(image ? image->bytes.size() : 0, kHandleCost);
  return saturating_add(cost, saturating_add(*pixels, *pixels));
}

std::uint32_t rounded_side(double value) {
  double rounded = std::round(value);
  if (rounded >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(rounded));
}

std::optional<std::vector<std::uint8_t>> read_picture(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, true);
  if (!info || info->is_directory() || info->size > kMaxPictureFileBytes) return std::nullopt;
  auto text = fs.read_file(path);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

void insert_picture(const ContentResourceSources& sources, NativeContentResources& out, const std::string& key,
                    std::string_view path, std::uint32_t box_width, std::uint32_t box_height) {
  std::optional<ContentImage> entry;
  if (sources.fs) {
    if (auto bytes = read_picture(*sources.fs, path)) {
      if (auto fitted = decode_image_to_fit(*bytes, box_width, box_height)) {
        entry = ContentImage{fitted->image, nullptr, fitted->width, fitted->height};
      }
    }
  }
  out.images[key] = std::move(entry);
  trim_resources_to_budget(out, kContentResourceBudget);
}

void load_rich(const ContentResourceSources& sources, const RichSegmentsContent& rich, NativeContentResources& out) {
  std::set<std::string> seen;
  for (const auto& segment : rich.segments) {
    const auto* picture = std::get_if<ImageLine>(&segment);
    if (!picture || !picture->path || !seen.insert(*picture->path).second) continue;
    std::optional<std::string> local = local_path_of(*picture->path);
    if (!local) {
      out.images[*picture->path] = std::nullopt;
      trim_resources_to_budget(out, kContentResourceBudget);
      continue;
    }
    insert_picture(sources, out, *picture->path, *local, 2048, 56);
  }
}

void load_steps(const ContentResourceSources& sources, const StepsContent& steps, std::string_view tint,
                NativeContentResources& out) {
  for (const auto& line : steps.steps.lines) {
    if (out.icons.contains(line.icon)) continue;
    SharedEncodedImage icon;
    if (sources.resolve_icon) {
      icon = sources.resolve_icon(line.icon, tint);
      if (!icon) icon = sources.resolve_icon(kDefaultStepIcon, tint);
    }
    out.icons[line.icon] = std::move(icon);
    trim_resources_to_budget(out, kContentResourceBudget);
  }
}

void load_probe(const ContentResourceSources& sources, const std::string& path, bool is_image,
                NativeContentResources& out, bool with_icon) {
  if (!sources.fs) return;
  FileProbe probe = probe_file(*sources.fs, path);
  out.file_states[path] = probe;
  trim_resources_to_budget(out, kContentResourceBudget);
  if (!probe.resolved || probe.exists != FileProbe::Exists::Yes) return;
  if (with_icon && sources.file_icon) {
    out.icons[path] = sources.file_icon(*probe.resolved);
    trim_resources_to_budget(out, kContentResourceBudget);
  }
  if (is_image) insert_picture(sources, out, path, *probe.resolved, 1024, 640);
}

}  // namespace

std::optional<FittedImage> decode_image_to_fit(std::span<const std::uint8_t> bytes, std::uint32_t max_width,
                                               std::uint32_t max_height) {
  auto format = image::sniff_image_format(bytes);
  if (!format) return std::nullopt;
  auto keep_animation = [&](const AnimationMeasure& measure, EncodedFormat kind) -> std::optional<FittedImage> {
    std::uint64_t total = saturating_add(saturating_add(measure.bytes, measure.bytes), bytes.size());
    if (total > kContentResourceBudget) return std::nullopt;
    return FittedImage{make_encoded_image(kind, std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
                       static_cast<float>(measure.width), static_cast<float>(measure.height)};
  };
  if (*format == image::ImageFormat::Gif) {
    auto measure = measure_gif(bytes);
    if (!measure) return std::nullopt;
    return keep_animation(*measure, EncodedFormat::Gif);
  }
  if (*format == image::ImageFormat::WebP) {
    auto measure = measure_webp(bytes);
    if (!measure) return std::nullopt;
    if (measure->animated) return keep_animation(*measure, EncodedFormat::WebP);
  }
  image::DecodeLimits limits;
  limits.max_bytes = 67'108'864;
  limits.max_pixels = 67'108'864 / 4;
  auto decoded = image::decode_image(bytes, limits);
  if (!decoded || decoded->empty() || decoded->width > 16'384 || decoded->height > 16'384) return std::nullopt;
  double w = decoded->width, h = decoded->height;
  double scale = std::min(std::min<double>(max_width, w) / w, std::min<double>(max_height, h) / h);
  std::uint32_t new_w = rounded_side(w * scale);
  std::uint32_t new_h = rounded_side(h * scale);
  image::RgbaImage scaled = scale_area_average(*decoded, new_w, new_h);
  auto png = image::encode_png(scaled);
  if (!png) return std::nullopt;
  return FittedImage{make_encoded_image(EncodedFormat::Png, std::move(*png)), static_cast<float>(new_w),
                     static_cast<float>(new_h)};
}

std::uint64_t resources_byte_cost(const NativeContentResources& resources) {
  std::uint64_t total = kBaseCost;
  for (const auto& [key, entry] : resources.images) total = saturating_add(total, key.capacity() + kImageEntryCost);
  for (const auto& [key, entry] : resources.icons) total = saturating_add(total, key.capacity() + kIconEntryCost);
  for (const auto& [key, state] : resources.file_states) {
    total = saturating_add(total, key.capacity() + kFileStateEntryCost);
  }
  std::unordered_set<const EncodedImage*> handles;
  std::unordered_set<std::uint64_t> ids;
  auto count = [&](const SharedEncodedImage& image, const SharedImage& raster) {
    if (!image) return;
    if (handles.insert(image.get()).second) {
      total = saturating_add(total, saturating_add(image->bytes.size(), kHandleCost));
    }
    if (ids.insert(image->id).second) {
      auto pixels = pixel_bytes(image, raster);
      total = pixels ? saturating_add(total, saturating_add(*pixels, *pixels)) : UINT64_MAX;
    }
  };
  for (const auto& [key, entry] : resources.images) {
    if (entry) count(entry->image, entry->raster);
  }
  for (const auto& [key, icon] : resources.icons) count(icon, nullptr);
  return total;
}

void trim_resources_to_budget(NativeContentResources& resources, std::uint64_t budget) {
  if (budget < kBaseCost) {
    resources.images.clear();
    resources.icons.clear();
    resources.file_states.clear();
    return;
  }
  std::uint64_t left = budget - kBaseCost;
  auto keep = [&](const SharedEncodedImage& image, const SharedImage& raster) {
    auto cost = image_cost(image, raster);
    if (!cost || *cost > left) return false;
    left -= *cost;
    return true;
  };
  for (auto& [key, entry] : resources.images) {
    if (entry && entry->image && !keep(entry->image, entry->raster)) entry.reset();
  }
  for (auto& [key, icon] : resources.icons) {
    if (icon && !keep(icon, nullptr)) icon.reset();
  }
}

std::vector<SharedEncodedImage> collect_resource_images(const NativeContentResources& resources) {
  std::vector<SharedEncodedImage> out;
  std::unordered_set<const EncodedImage*> seen;
  auto add = [&](const SharedEncodedImage& image) {
    if (image && seen.insert(image.get()).second) out.push_back(image);
  };
  for (const auto& [key, entry] : resources.images) {
    if (entry) add(entry->image);
  }
  for (const auto& [key, icon] : resources.icons) add(icon);
  return out;
}

NativeContentResources load_content_resources(const ContentResourceSources& sources, const NativeContent& content,
                                              std::string_view tint_colour) {
  NativeContentResources out;
  if (const auto* rich = std::get_if<RichSegmentsContent>(&content)) load_rich(sources, *rich, out);
  if (const auto* steps = std::get_if<StepsContent>(&content)) load_steps(sources, *steps, tint_colour, out);
  if (const auto* files = std::get_if<FilesContent>(&content)) {
    for (const auto& entry : files->chips.entries) load_probe(sources, entry.path, entry.is_image, out, true);
  }
  if (const auto* path = std::get_if<FilePathContent>(&content)) {
    load_probe(sources, path->path.path, path->path.is_image, out, false);
  }
  return out;
}

}  // namespace vantrell::ui
