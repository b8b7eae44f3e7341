#include "ui/html_preview/html_preview_view.h"

#include <algorithm>
#include <cmath>

#include "core/base/ui_language.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {
namespace {

AnyElement image_or_placeholder(const HtmlPreviewDocument& document, const HtmlPreviewImage& picture, float width,
                                float max_image_height) {
  auto key = image_source_key(picture.source);
  auto it = key ? document.images.find(*key) : document.images.end();
  if (it == document.images.end()) {
    std::string label = picture.alt.empty() ? std::string(bilingual("[图片不可用]", "[Image unavailable]"))
                                            : "[" + picture.alt + "]";
    return text(std::move(label));
  }
  const ContentImage& image = it->second;
  float max_w = std::max(width, 1.0f), max_h = std::max(max_image_height, 1.0f);
  float scale = std::min({1.0f, image.width > 0 ? max_w / image.width : 1.0f, image.height > 0 ? max_h / image.height : 1.0f});
  return img(image.image)
      .w(px(std::max(1.0f, image.width * scale)))
      .h(px(std::max(1.0f, image.height * scale)))
      .with_fallback([] { return image_failed_label(); });
}

}  // namespace

Hsla rgba8_to_hsla(RGBA8 color) {
  float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
  float max = std::max({r, g, b}), min = std::min({r, g, b});
  float l = (max + min) / 2;
  float s = 0;
  if (l > 0 && l < 1 && max != min) s = l < 0.5f ? (max - min) / (max + min) : (max - min) / (2 - max - min);
  float h = 0;
  if (max != min) {
    float d = max - min;
    if (max == r) {
      h = std::fmod((g - b) / d, 6.0f);
      if (h < 0) h += 6;
      h /= 6;
    } else if (max == g) {
      h = ((b - r) / d + 2) / 6;
    } else {
      h = ((r - g) / d + 4) / 6;
    }
  }
  return {h, s, l, color.a / 255.0f};
}

AnyElement image_failed_label() { return div().child(text(std::string(bilingual("[图片加载失败]", "[Image failed to load]")))); }

AnyElement styled_text_from_runs(const std::vector<HtmlPreviewInline>& inlines, bool dark) {
  std::string content;
  std::vector<TextRun> runs;
  for (const auto& item : inlines) {
    if (std::holds_alternative<HtmlLineBreak>(item)) {
      content += '\n';
      runs.push_back(TextRun{1, {}});
      continue;
    }
    const auto* run = std::get_if<HtmlTextRun>(&item);
    if (!run) continue;
    TextRunStyle style;
    style.font_weight = FontWeight{run->style.font_weight};
    style.italic = run->style.italic;
    if (run->style.underline) style.underline = true;
    if (run->style.color && !dark) style.color = rgba8_to_hsla(*run->style.color);
    if (run->style.background && !dark) style.background = rgba8_to_hsla(*run->style.background);
    content += run->text;
    runs.push_back(TextRun{run->text.size(), style});
  }
  return styled_text(std::move(content), std::move(runs));
}

AnyElement render_preview_paragraph(const HtmlPreviewDocument& document, const HtmlPreviewParagraph& paragraph,
                                    float width, float max_image_height, bool dark) {
  float indent = 8.0f * static_cast<float>(std::min<std::uint64_t>(paragraph.quote_depth, 8)) +
                 14.0f * static_cast<float>(std::min<std::uint64_t>(paragraph.list_indent, 8));
  Div row = div().flex_row().gap(px(6)).padding_left(px(indent));
  if (std::holds_alternative<HtmlListBullet>(paragraph.marker)) {
    row.child(div().flex_none().child(text("\xE2\x80\xA2")));
  } else if (const auto* number = std::get_if<HtmlListNumber>(&paragraph.marker)) {
    row.child(div().flex_none().child(text(std::to_string(number->number) + ".")));
  }
  Div column = div().flex_col().gap(px(3)).flex_1().min_w(px(0));
  const HtmlTextRun* first = nullptr;
  for (const auto& item : paragraph.inlines) {
    if ((first = std::get_if<HtmlTextRun>(&item))) break;
  }
  if (first && first->style.font_size) column.text_size(px(std::clamp(*first->style.font_size, 8.0f, 48.0f)));
  if (paragraph.preformatted) column.font_family("Consolas");
  if (first && first->style.font_family) column.font_family(*first->style.font_family);
  if (paragraph.align == HtmlTextAlign::Center) column.text_center();
  if (paragraph.align == HtmlTextAlign::Right) column.text_right();
  std::vector<HtmlPreviewInline> pending;
  auto flush = [&] {
    if (!pending.empty()) column.child(styled_text_from_runs(pending, dark));
    pending.clear();
  };
  for (const auto& item : paragraph.inlines) {
    if (const auto* picture = std::get_if<HtmlPreviewImage>(&item)) {
      flush();
      column.child(image_or_placeholder(document, *picture, width, max_image_height));
    } else {
      pending.push_back(item);
    }
  }
  flush();
  row.child(std::move(column));
  return row;
}

AnyElement render_preview_blocks(const HtmlPreviewDocument& document, const std::vector<HtmlPreviewBlock>& blocks,
                                 float width, float max_image_height, const ThemeVariants& appearance, bool dark) {
  Hsla border = parse_theme_color(dark ? appearance.dark.border : appearance.light.border);
  Div column = div().flex_col().w(percent(100)).min_w(px(0)).gap(px(7));
  for (const auto& block : blocks) {
    if (const auto* paragraph = std::get_if<HtmlPreviewParagraph>(&block)) {
      column.child(render_preview_paragraph(document, *paragraph, width, max_image_height, dark));
    } else if (std::holds_alternative<HtmlPreviewRule>(block)) {
      column.child(div().h(px(1)).w(percent(100)).bg(border));
    } else if (const auto* table = std::get_if<std::shared_ptr<HtmlPreviewTable>>(&block)) {
      std::size_t columns = 1;
      for (const auto& row : (*table)->rows) columns = std::max(columns, row.size());
      float cell_width = std::max(width / static_cast<float>(columns), 1.0f);
      float inner_width = width / static_cast<float>(columns) - 8;
      Div grid = div().flex_col().border(1).border_color(border);
      for (const auto& row : (*table)->rows) {
        Div line = div().flex_row().w(percent(100));
        for (const auto& cell : row) {
          Div box = div().w(px(cell_width)).min_w(px(0)).padding(rems(0.25f)).border_right(1).border_bottom(1).border_color(border);
          if (cell.header) box.font_weight(FontWeight{700});
          box.child(render_preview_blocks(document, cell.blocks, inner_width, max_image_height, appearance, dark));
          line.child(std::move(box));
        }
        grid.child(std::move(line));
      }
      column.child(std::move(grid));
    }
  }
  return column;
}

}  // namespace vantrell::ui
