#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "ui/content/content_element.h"
#include "ui/content/native_content_builders.h"
#include "ui/framework/encoded_image.h"

// The decoded pictures and icons one content draws, with what they cost and
// the rule that keeps one content's pictures within 32 MiB.
namespace vantrell::ui {

inline constexpr std::uint64_t kContentResourceBudget = 33'554'432;

struct ContentImage {
  SharedEncodedImage image;
  SharedImage raster;  // ready to draw, when one was made
  float width = 0;
  float height = 0;
};

struct NativeContentResources {
  std::map<std::string, std::optional<ContentImage>> images;
  std::map<std::string, SharedEncodedImage> icons;  // null: no icon
  std::map<std::string, FileProbe> file_states;
};

// What loading needs from the running program. Missing callbacks give no
// icons.
struct ContentResourceSources {
  platform::FileSystem* fs = nullptr;
  // An icon spec as a picture in the tint colour ("#RRGGBB"), or null.
  std::function<SharedEncodedImage(std::string_view spec, std::string_view tint)> resolve_icon;
  // The shell's icon of an existing file, or null.
  std::function<SharedEncodedImage(std::string_view path)> file_icon;
};

struct FittedImage {
  SharedEncodedImage image;
  float width = 0;
  float height = 0;
};

// Animations are kept as they are when every frame fits; still pictures are
// scaled into the box (never enlarged) and stored as PNG.
std::optional<FittedImage> decode_image_to_fit(std::span<const std::uint8_t> bytes, std::uint32_t max_width,
                                               std::uint32_t max_height);

std::uint64_t resources_byte_cost(const NativeContentResources& resources);
void trim_resources_to_budget(NativeContentResources& resources, std::uint64_t budget);
// Each distinct picture of `images` then `icons`, once.
std::vector<SharedEncodedImage> collect_resource_images(const NativeContentResources& resources);

NativeContentResources load_content_resources(const ContentResourceSources& sources, const NativeContent& content,
                                              std::string_view tint_colour);

}  // namespace vantrell::ui
