#include "ui/content/native_content_file_previews.h"

#include <algorithm>
#include <cmath>

#include "core/image/image_decode.h"
#include "ui/content/display_image.h"
#include "ui/content/native_content_model.h"
#include "ui/framework/display_list.h"
#include "ui/framework/ui.h"
#include "ui/toolkit/text_tooltip.h"

namespace vantrell::ui {
namespace {

constexpr std::uint64_t kMaxPreviewSourceBytes = 33'554'432;

std::uint64_t image_bytes(const SharedImage& image) { return image ? image->rgba.size() + 64 : 0; }

// Drops previews, then icons, from the back until the maps fit the budget.
void trim_to_budget(FileResourceMaps& maps) {
  std::uint64_t total = 0;
  for (const auto& [path, image] : maps.images) total += image_bytes(image);
  for (const auto& [path, icon] : maps.icons) total += image_bytes(icon);
  while (total > kFileResourceBudget && !maps.images.empty()) {
    auto last = std::prev(maps.images.end());
    total -= image_bytes(last->second);
    maps.images.erase(last);
  }
  while (total > kFileResourceBudget && !maps.icons.empty()) {
    auto last = std::prev(maps.icons.end());
    total -= image_bytes(last->second);
    maps.icons.erase(last);
  }
}

SharedImage load_preview(platform::FileSystem& fs, const std::string& path) {
  auto info = fs.info(path, true);
  if (!info || info->is_directory() || info->size == 0 || info->size > kMaxPreviewSourceBytes) return nullptr;
  auto bytes = fs.read_file(path);
  if (!bytes) return nullptr;
  auto decoded = image::decode_image(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!decoded || decoded->empty()) return nullptr;
  return display_raster_for_height(*decoded, kDisplayMaxHeight);
}

float device_scale(float scale) { return std::isfinite(scale) && scale > 1.0005f ? scale : 1.0f; }

struct Checkerboard {
  Hsla base;
  Hsla alternate;
  float cell = 7;
};

}  // namespace

void warm_file_resources(platform::FileSystem& fs, const std::vector<FileEntry>& entries, FileResourceMaps& maps,
                         const FileIconLoader& icon_loader) {
  for (std::size_t i = 0; i < entries.size() && i < kMaxFileEntries; ++i) {
    const FileEntry& entry = entries[i];
    FileProbe probe = probe_file(fs, entry.path);
    maps.probes[entry.path] = probe;
    trim_to_budget(maps);
    if (probe.resolved) {
      maps.icons[entry.path] = icon_loader ? icon_loader(*probe.resolved) : nullptr;
      trim_to_budget(maps);
    }
    if (entry.is_image && !probe.missing() && probe.resolved) {
      if (auto preview = load_preview(fs, *probe.resolved)) {
        maps.images[entry.path] = std::move(preview);
        trim_to_budget(maps);
      }
    }
  }
}

Size image_preview_size(std::uint32_t width, std::uint32_t height, float max_width, float max_height, float scale) {
  float s = device_scale(scale);
  float w = static_cast<float>(std::max<std::uint32_t>(width, 1));
  float h = static_cast<float>(std::max<std::uint32_t>(height, 1));
  auto usable = [](float v) { return std::isfinite(v) && v >= 1 ? v : 1.0f; };
  float factor = std::min({usable(max_height) / h, usable(max_width) * s / w, 1.0f});
  return {w * factor / s, h * factor / s};
}

AnyElement image_file_preview(const SharedImage& image, float max_width, float max_height, float scale,
                              const ThemeTokens& theme) {
  float s = device_scale(scale);
  Size size = image ? image_preview_size(image->width, image->height, max_width, max_height, scale) : Size{1, 1};
  Checkerboard board{mix_colors(theme_color(theme.secondary), 0.88f, theme_color(theme.tertiary)),
                     mix_colors(theme_color(theme.tertiary), 0.55f, theme_color(theme.border)), 7 / s};
  auto cells = canvas<int>([](Bounds, Window&, App&) { return 0; },
                           [board](Bounds bounds, int&, Window& window, App&) {
                             auto& list = window.display_list();
                             int columns = static_cast<int>(std::ceil(bounds.size.width / board.cell));
                             int rows = static_cast<int>(std::ceil(bounds.size.height / board.cell));
                             list.push(QuadCmd{bounds, board.base, {}, {}, {}});
                             for (int r = 0; r < rows; ++r) {
                               for (int c = 0; c < columns; ++c) {
                                 if ((r + c) % 2 != 0) continue;
                                 Bounds cell{{bounds.left() + c * board.cell, bounds.top() + r * board.cell},
                                             {board.cell, board.cell}};
                                 list.push(QuadCmd{cell.intersect(bounds), board.alternate, {}, {}, {}});
                               }
                             }
                           })
                   .absolute()
                   .inset(px(0));
  auto preview = div()
                     .relative()
                     .w(size.width)
                     .h(size.height)
                     .border(1 / s)
                     .border_color(theme_color(theme.border))
                     .rounded(6 / s)
                     .overflow_hidden()
                     .child(cells);
  if (image) preview.child(img(image).size_full());
  return preview;
}

AnyElement render_single_image_file(const FileListContent& content, const FileResourceMaps& maps,
                                    const FileChipOptions& options, float max_height, float scale) {
  const FileEntry& entry = content.entries.front();
  auto probe = maps.probes.find(entry.path);
  if (probe != maps.probes.end() && probe->second.missing()) return render_file_chips(content, maps, options);
  const ThemeTokens& theme = options.theme;
  auto column = div().flex_col().gap(4);
  auto image = maps.images.find(entry.path);
  SharedImage preview = image != maps.images.end() ? image->second : nullptr;
  if (preview) column.child(image_file_preview(preview, options.width, max_height, scale, theme));
  std::string name = collapse_ascii_whitespace(entry.name);
  if (content.caption) {
    column.child(div()
                     .id("history-image-file-caption")
                     .text_size(12)
                     .line_height(1.35f)
                     .font_weight(kFontNormal)
                     .text_color(theme_color(theme.text_secondary))
                     .tooltip(text_tooltip_builder(entry.path, theme))
                     .child(text(name)));
  } else {
    column.child(div()
                     .id("history-image-file-footer")
                     .flex_row()
                     .items_center()
                     .gap(4)
                     .border(1)
                     .border_color(theme_color(theme.border_secondary, 0.60f))
                     .bg(theme_color(theme.tertiary, 0.75f))
                     .rounded(6)
                     .padding_top(px(2))
                     .padding_bottom(px(2))
                     .padding_right(px(4))
                     .padding_left(px(8))
                     .child(div()
                                .text_size(11)
                                .line_height(1.3f)
                                .font_weight(kFontMedium)
                                .text_color(theme_color(theme.text))
                                .tooltip(text_tooltip_builder(entry.path, theme))
                                .child(text(name)))
                     .child(file_open_button(entry, false, false, options)));
  }
  std::optional<double> w, h;
  if (preview) {
    w = preview->width;
    h = preview->height;
  }
  std::optional<std::uint64_t> size;
  if (probe != maps.probes.end()) size = probe->second.size;
  if (auto meta = format_file_meta(w, h, size)) column.child(image_meta_label(*meta, theme));
  return column;
}

AnyElement render_path_text(const PathTextContent& content, const FileResourceMaps& maps, AnyElement text_element,
                            const ThemeTokens& theme, float width, float max_height, float scale) {
  auto probe = maps.probes.find(content.path);
  bool missing = probe != maps.probes.end() && probe->second.missing();
  auto column = div().flex_col().gap(4);
  auto image = maps.images.find(content.path);
  if (content.is_image && !missing && image != maps.images.end() && image->second) {
    column.child(image_file_preview(image->second, width, max_height, scale, theme));
    if (auto meta = format_file_meta(image->second->width, image->second->height, std::nullopt)) {
      column.child(image_meta_label(*meta, theme));
    }
  }
  if (missing) {
    column.child(div().flex_row().items_center().gap(8).child(text_element).child(path_missing_badge(theme)));
  } else {
    column.child(text_element);
  }
  return column;
}

}  // namespace vantrell::ui
