#include "ui/content/native_content.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "core/base/ui_language.h"
#include "ui/content/encoded_still.h"
#include "ui/content/inline_content_element.h"
#include "ui/content/native_content_file_previews.h"
#include "ui/framework/window.h"

namespace vantrell::ui {
namespace {

constexpr std::size_t kMaxLoadedImages = 4096;

struct LoadedImages {
  std::mutex mutex;
  std::map<std::uint64_t, std::weak_ptr<const EncodedImage>> images;  // ordered: pruning by smallest id
};
LoadedImages& loaded_images() {
  static LoadedImages registry;
  return registry;
}

struct PaintedRasters {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<const DecodedImage>>> rasters;
};
PaintedRasters& painted_rasters() {
  static PaintedRasters registry;
  return registry;
}

// Holds of encoded pictures by id, and the notifier of released ones.
struct EncodedHolds {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::uint64_t> counts;
  std::shared_ptr<std::function<void(std::vector<SharedEncodedImage>)>> notifier;
};
EncodedHolds& encoded_holds() {
  static EncodedHolds holds;
  return holds;
}

struct ReleasePumpChannel {
  std::mutex mutex;
  std::vector<std::vector<SharedEncodedImage>> queue;
  App* app = nullptr;
};
struct ImageReleasePump {
  std::shared_ptr<ReleasePumpChannel> channel;
};

void drain_release_pump(const std::weak_ptr<ReleasePumpChannel>& weak) {
  auto channel = weak.lock();
  if (!channel) return;
  std::vector<std::vector<SharedEncodedImage>> lists;
  {
    std::lock_guard lock(channel->mutex);
    lists.swap(channel->queue);
  }
  App& app = *channel->app;
  app.update([&](App& a) {
    for (auto& images : lists) {
      for (auto& image : images) release_native_image(std::move(image), a);
    }
  });
}

// Takes the child's place in the layout, as an embedded view does.
LayoutId wrap_layout(const AnyElement& child, Window& window) { return child->layout(window); }
void wrap_prepaint(const AnyElement& child, Window& window, Bounds bounds, LayoutId layout_id) {
  Point relative = window.layout_engine().relative_bounds(layout_id).origin;
  child->prepaint(window, bounds.origin - relative);
}

AnyElement list_icon(const NativeContentRequest& request) {
  const NativeContentColorSet& colors = request.theme->colors(request.use_secondary);
  // The theme data must define "list": a missing entry is a programming error.
  const std::string& path = request.theme->vector_icons.at("list");
  return svg(path).size(px(14)).flex_none().text_color(colors.icon);
}

std::string_view steps_placeholder() { return bilingual("Tovrask 步骤", "Tovrask steps"); }

// Rich segments as one inline flow: text lines, pictures (a muted chip when
// one is not loaded), file chips and placeholders, one line each.
AnyElement rich_segments_element(const RichSegmentsContent& rich, const NativeContentRequest& request) {
  const NativeContentColorSet& colors = request.theme->colors(request.use_secondary);
  auto items = std::make_shared<std::vector<InlineItem>>();
  for (const auto& segment : rich.segments) {
    if (!items->empty()) items->push_back(InlineLineBreak{});
    if (const auto* line = std::get_if<TextLine>(&segment)) {
      items->push_back(InlineTextItem{std::nullopt, false, line->text});
    } else if (const auto* picture = std::get_if<ImageLine>(&segment)) {
      SharedImage decoded;
      float width = 0, height = 0;
      if (picture->path && request.resources) {
        if (auto it = request.resources->images.find(*picture->path); it != request.resources->images.end() && it->second) {
          decoded = it->second->raster ? it->second->raster : decoded_still(it->second->image);
          width = it->second->width;
          height = it->second->height;
        }
      }
      if (decoded) {
        items->push_back(InlineAtomItem{std::nullopt, false,
                                        InlineImageAtom{std::nullopt, decoded, nullptr, width, height, width, height}});
      } else {
        items->push_back(InlineAtomItem{std::nullopt, false,
                                        InlineChipAtom{std::string(image_unavailable_text()), std::nullopt, true}});
      }
    } else if (const auto* file = std::get_if<FileLine>(&segment)) {
      items->push_back(InlineAtomItem{std::nullopt, false, InlineChipAtom{file->name, file->path, false}});
    } else if (const auto* placeholder = std::get_if<PlaceholderLine>(&segment)) {
      items->push_back(InlineAtomItem{std::nullopt, false, InlineChipAtom{placeholder->text, std::nullopt, false}});
    }
  }
  InlineContentConfig config;
  config.id = request.id_base.empty() ? std::string() : "native-rich-" + request.id_base;
  config.flow = std::move(items);
  config.metrics = ContentTextMetrics{request.style.max_lines, request.style.width, request.style.font_size,
                                      request.style.line_height};
  config.max_height = color_text_max_height(config.metrics);
  config.truncate = true;
  config.colors.text = colors.text;
  config.colors.link = colors.link;
  config.colors.highlight = colors.hit_background;
  config.colors.open_button_text = colors.button_label;
  config.colors.chip_text = colors.muted_text;
  config.colors.chip_muted_text = colors.muted_text;
  return inline_content_element(std::move(config));
}

}  // namespace

// --- hooked element ---

LayoutId HookedElement::request_layout(Window& window) { return wrap_layout(child, window); }
void HookedElement::prepaint_content(Window& window) { wrap_prepaint(child, window, bounds, layout_id); }

void HookedElement::paint_content(Window& window, const Style&) {
  child->paint(window);
  if (!hook || !*hook) return;
  bool loaded = loaded_default;
  if (image) loaded = !window.app().image_cache().encoded(image, window.app().clock().steady_now()).isNull();
  Bounds visible = child->bounds.intersect(window.content_mask());
  if (visible.size.width <= 0 || visible.size.height <= 0) return;
  (*hook)(PaintHookInfo{part, index, visible, loaded}, window);
}

AnyElement with_paint_hook(AnyElement child, const PaintHook& hook, std::string id, std::size_t index,
                           SharedEncodedImage image, bool loaded) {
  if (!hook) return child;
  auto node = std::make_shared<HookedElement>();
  node->child = std::move(child);
  node->hook = hook;
  node->part = std::move(id);
  node->index = index;
  node->image = std::move(image);
  node->loaded_default = loaded;
  return AnyElement(node);
}

// --- native image element ---

LayoutId NativeImageElement::request_layout(Window& window) { return wrap_layout(child, window); }
void NativeImageElement::prepaint_content(Window& window) { wrap_prepaint(child, window, bounds, layout_id); }

void NativeImageElement::paint_content(Window& window, const Style&) {
  ensure_image_release_pump(window.app());
  child->paint(window);
  if (!image) return;
  if (raster) {
    record_painted_raster(image->id, raster);
    return;
  }
  if (!window.app().image_cache().encoded(image, window.app().clock().steady_now()).isNull()) {
    record_loaded_image(image);
  }
}

AnyElement native_image_element(SharedEncodedImage image, SharedImage raster, float width, float height,
                                std::function<AnyElement()> fallback) {
  auto node = std::make_shared<NativeImageElement>();
  ImageSource source = raster ? ImageSource(raster) : ImageSource(image);
  node->child = img(std::move(source)).w(px(width)).h(px(height)).with_fallback(std::move(fallback));
  node->image = std::move(image);
  node->raster = std::move(raster);
  return AnyElement(node);
}

AnyElement ContentTooltip::render(Window&, Context<ContentTooltip>&) {
  return div().text_size(px(12)).padding(rems(0.25f)).child(ui::text(text));
}

// --- steps block ---

AnyElement render_steps_block(const StepPresentation& steps, const NativeContentRequest& request) {
  const NativeContentColorSet& colors = request.theme->colors(request.use_secondary);
  Div block = div().flex_col().gap(px(1)).w(px(std::max(1.0f, request.style.width))).text_size(px(12)).line_height(1.35f);
  for (std::size_t i = 0; i < steps.lines.size(); ++i) {
    const StepPreviewLine& line = steps.lines[i];
    SharedEncodedImage icon;
    if (request.resources) {
      if (auto it = request.resources->icons.find(line.icon); it != request.resources->icons.end()) icon = it->second;
    }
    AnyElement icon_element;
    if (icon) {
      icon_element = native_image_element(icon, nullptr, 14, 14, [request] { return list_icon(request); });
    } else {
      icon_element = list_icon(request);
    }
    Div icon_box = div().size(px(14)).flex_none().child(std::move(icon_element));
    std::string label = line.label + line.detail;
    TextRunStyle label_style;
    label_style.font_weight = FontWeight{600};
    TextRunStyle detail_style;
    detail_style.color = colors.muted_text;
    std::vector<TextRun> runs = {TextRun{line.label.size(), label_style}, TextRun{line.detail.size(), detail_style}};
    AnyElement text = styled_text(std::move(label), std::move(runs)).text_color(colors.text).whitespace_nowrap();
    Div row = div().flex_row().items_center().gap(px(6));
    if (line.disabled) row.opacity(0.55f);
    if (!request.id_base.empty()) row.id(request.id_base + "-step-" + std::to_string(i));
    row.child(with_paint_hook(std::move(icon_box), request.hook, "step-icon", i, icon, false));
    row.child(with_paint_hook(std::move(text), request.hook, "step-text", i));
    block.child(std::move(row));
  }
  if (steps.lines.empty()) {
    std::string shown = steps.preview_text.empty() ? std::string(steps_placeholder()) : steps.preview_text;
    block.child(text(std::move(shown)).text_color(colors.text));
  }
  if (!steps.stats_label.empty()) {
    block.child(text(steps.stats_label).text_size(px(11)).line_height(1.2f).margin_top(px(2)).text_color(
        colors.muted_text));
  }
  return block;
}

AnyElement render_native_content(const NativeContentRequest& request) {
  if (!request.content || !request.theme) return div();
  const NativeContentColorSet& colors = request.theme->colors(request.use_secondary);
  auto inline_text = [&](const InlineText& content) {
    InlineContentColors inline_colors;
    inline_colors.text = colors.text;
    inline_colors.link = colors.link;
    inline_colors.highlight = colors.hit_background;
    inline_colors.open_button_text = colors.button_label;
    inline_colors.chip_text = colors.muted_text;
    ContentTextMetrics metrics{request.style.max_lines, request.style.width, request.style.font_size,
                               request.style.line_height};
    auto config = color_text_config(request.id_base, request.use_secondary, content, metrics, inline_colors);
    return with_paint_hook(inline_content_element(std::move(config)), request.hook, "step-text", 0);
  };
  return std::visit(
      [&](const auto& value) -> AnyElement {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, StepsContent>) {
          return render_steps_block(value.steps, request);
        } else if constexpr (std::is_same_v<T, TextContent>) {
          return inline_text(value.text);
        } else if constexpr (std::is_same_v<T, FilesContent>) {
          if (!request.file_options || !request.resources) return inline_text(value.chips.fallback);
          return render_file_chips(value.chips, file_resource_maps(*request.resources), *request.file_options);
        } else if constexpr (std::is_same_v<T, FilePathContent>) {
          if (!request.file_options || !request.resources) return inline_text(value.path.fallback);
          return render_path_text(value.path, file_resource_maps(*request.resources), inline_text(value.path.fallback),
                                  request.file_options->theme, request.style.width, 160, 1.0f);
        } else {
          return rich_segments_element(value, request);
        }
      },
      *request.content);
}

FileResourceMaps file_resource_maps(const NativeContentResources& resources) {
  FileResourceMaps maps;
  maps.probes = resources.file_states;
  for (const auto& [path, icon] : resources.icons) maps.icons[path] = decoded_still(icon);
  for (const auto& [path, entry] : resources.images) {
    if (entry) maps.images[path] = entry->raster ? entry->raster : decoded_still(entry->image);
  }
  return maps;
}

// --- holds and release ---

EncodedImageHolder::EncodedImageHolder(std::vector<SharedEncodedImage> images) : images_(std::move(images)) {
  auto& holds = encoded_holds();
  std::lock_guard lock(holds.mutex);
  for (const auto& image : images_) {
    if (image) ++holds.counts[image->id];
  }
}

EncodedImageHolder::~EncodedImageHolder() {
  auto& holds = encoded_holds();
  std::vector<SharedEncodedImage> released;
  std::shared_ptr<std::function<void(std::vector<SharedEncodedImage>)>> notifier;
  {
    std::lock_guard lock(holds.mutex);
    for (const auto& image : images_) {
      if (!image) continue;
      auto it = holds.counts.find(image->id);
      if (it == holds.counts.end()) continue;
      if (--it->second == 0) {
        holds.counts.erase(it);
        released.push_back(image);
      }
    }
    notifier = holds.notifier;
  }
  if (!released.empty() && notifier && *notifier) (*notifier)(std::move(released));
}

bool encoded_image_is_held(std::uint64_t id) {
  auto& holds = encoded_holds();
  std::lock_guard lock(holds.mutex);
  return holds.counts.contains(id);
}

std::size_t loaded_image_count() {
  std::lock_guard lock(loaded_images().mutex);
  return loaded_images().images.size();
}

bool loaded_image_known(std::uint64_t id) {
  std::lock_guard lock(loaded_images().mutex);
  return loaded_images().images.contains(id);
}

void record_loaded_image(const SharedEncodedImage& image) {
  if (!image) return;
  auto& registry = loaded_images();
  std::lock_guard lock(registry.mutex);
  registry.images[image->id] = image;
  if (registry.images.size() <= kMaxLoadedImages) return;
  std::erase_if(registry.images, [](const auto& entry) { return entry.second.expired(); });
  while (registry.images.size() > kMaxLoadedImages) registry.images.erase(registry.images.begin());
}

void record_painted_raster(std::uint64_t id, const SharedImage& raster) {
  if (!raster) return;
  auto& registry = painted_rasters();
  std::lock_guard lock(registry.mutex);
  auto& list = registry.rasters[id];
  for (const auto& known : list) {
    if (known.lock() == raster) return;
  }
  list.push_back(raster);
}

void ensure_image_release_pump(App& app) {
  if (app.has_global<ImageReleasePump>()) return;
  auto channel = std::make_shared<ReleasePumpChannel>();
  channel->app = &app;
  std::weak_ptr<ReleasePumpChannel> weak = channel;
  {
    auto& holds = encoded_holds();
    std::lock_guard lock(holds.mutex);
    holds.notifier = std::make_shared<std::function<void(std::vector<SharedEncodedImage>)>>(
        [weak](std::vector<SharedEncodedImage> images) {
          auto target = weak.lock();
          if (!target) return;
          {
            std::lock_guard lock(target->mutex);
            target->queue.push_back(std::move(images));
          }
          target->app->dispatcher().dispatch_foreground([weak] { drain_release_pump(weak); });
        });
  }
  app.set_global(ImageReleasePump{channel});
}

void release_native_image(SharedEncodedImage image, App& app) {
  if (!image) return;
  ensure_image_release_pump(app);
  app.defer([image = std::move(image)](App& later) {
    const std::uint64_t id = image->id;
    if (encoded_image_is_held(id)) return;
    {
      std::lock_guard lock(loaded_images().mutex);
      loaded_images().images.erase(id);
    }
    later.image_cache().drop_image(id);
    std::vector<std::weak_ptr<const DecodedImage>> rasters;
    {
      std::lock_guard lock(painted_rasters().mutex);
      auto it = painted_rasters().rasters.find(id);
      if (it != painted_rasters().rasters.end()) {
        rasters = std::move(it->second);
        painted_rasters().rasters.erase(it);
      }
    }
    for (const auto& weak : rasters) {
      if (auto raster = weak.lock()) later.image_cache().drop_image(raster->id);
    }
    later.refresh_windows();
  });
}

}  // namespace vantrell::ui
