#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/content/native_content_file_elements.h"
#include "ui/content/native_content_resources.h"
#include "ui/framework/color.h"
#include "ui/framework/elements.h"

// Native content as elements: the dispatcher over the content variants, the
// steps block, the wrapper that tells a view where a part was painted, the
// picture element that remembers which pictures windows drew, and the
// release that drops a picture from every window once no content cache holds
// it any more.
namespace vantrell::ui {

struct PaintHookInfo {
  std::string id;  // "step-icon", "step-text"
  std::size_t index = 0;
  Bounds bounds;  // clipped to the content mask
  bool loaded = false;
};
using PaintHook = std::shared_ptr<std::function<void(const PaintHookInfo&, Window&)>>;

struct NativeContentColorSet {
  Hsla text;
  Hsla muted_text;
  Hsla icon;
  Hsla link;
  Hsla hit_background;
  Hsla button_label;
};

struct NativeContentTheme {
  NativeContentColorSet normal;
  NativeContentColorSet secondary;
  // Built-in vector icons by name (an SVG asset path); must hold "list".
  std::map<std::string, std::string> vector_icons;
  const NativeContentColorSet& colors(bool use_secondary) const { return use_secondary ? secondary : normal; }
};

struct NativeTextStyle {
  std::uint32_t max_lines = 1;
  float width = 0;
  float font_size = 14;
  float line_height = 1.35f;
};

struct NativeContentRequest {
  const NativeContent* content = nullptr;
  const NativeContentResources* resources = nullptr;
  NativeTextStyle style;
  const NativeContentTheme* theme = nullptr;
  bool use_secondary = false;
  PaintHook hook;
  std::string id_base;
  // File chips and path previews draw only when given (the row's theme,
  // width and open callback).
  const FileChipOptions* file_options = nullptr;
};

// The file resources of a content as the file renderers read them.
FileResourceMaps file_resource_maps(const NativeContentResources& resources);

class HookedElement final : public Element {
 public:
  AnyElement child;
  PaintHook hook;
  std::string part;
  std::size_t index = 0;
  SharedEncodedImage image;
  bool loaded_default = true;
  const char* kind() const override { return "hooked"; }
  std::span<const AnyElement> children() const override { return {&child, child ? 1u : 0u}; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
};

class NativeImageElement final : public Element {
 public:
  AnyElement child;  // the image element that draws the picture
  SharedEncodedImage image;
  SharedImage raster;
  const char* kind() const override { return "native-img"; }
  std::span<const AnyElement> children() const override { return {&child, child ? 1u : 0u}; }

 protected:
  LayoutId request_layout(Window& window) override;
  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;
};

AnyElement with_paint_hook(AnyElement child, const PaintHook& hook, std::string id, std::size_t index,
                           SharedEncodedImage image = nullptr, bool loaded = true);
// The picture (its ready raster when there is one) with a fallback while it
// loads or when it fails; `width` x `height` in pixels.
AnyElement native_image_element(SharedEncodedImage image, SharedImage raster, float width, float height,
                                std::function<AnyElement()> fallback);

// The small tooltip view opened over chips: one text.
struct ContentTooltip {
  std::string text;
  AnyElement render(Window& window, Context<ContentTooltip>& cx);
};

AnyElement render_steps_block(const StepPresentation& steps, const NativeContentRequest& request);
AnyElement render_native_content(const NativeContentRequest& request);

// --- pictures drawn and their release ---

// Holds encoded pictures for a content cache; the last holder of a picture
// going away asks for its release.
class EncodedImageHolder {
 public:
  explicit EncodedImageHolder(std::vector<SharedEncodedImage> images);
  ~EncodedImageHolder();
  EncodedImageHolder(const EncodedImageHolder&) = delete;
  EncodedImageHolder& operator=(const EncodedImageHolder&) = delete;
  const std::vector<SharedEncodedImage>& images() const { return images_; }

 private:
  std::vector<SharedEncodedImage> images_;
};

bool encoded_image_is_held(std::uint64_t id);
std::size_t loaded_image_count();
bool loaded_image_known(std::uint64_t id);
// Remembers a drawn picture (bounded to 4,096 entries).
void record_loaded_image(const SharedEncodedImage& image);
void record_painted_raster(std::uint64_t id, const SharedImage& raster);

void ensure_image_release_pump(App& app);
// After the current update: drops the picture from every window unless a
// holder took it again.
void release_native_image(SharedEncodedImage image, App& app);

}  // namespace vantrell::ui
