#pragma once

#include <string>
#include <vector>

#include "ui/framework/elements.h"
#include "ui/html_preview/html_preview_document.h"
#include "ui/toolkit/design_tokens.h"

// Draws a preview document: a column of paragraphs with list markers and
// indentation, styled runs, bordered tables, rules and pictures scaled into
// the space given (or a bracketed placeholder). Stateless.
namespace vantrell::ui {

AnyElement render_preview_blocks(const HtmlPreviewDocument& document, const std::vector<HtmlPreviewBlock>& blocks,
                                 float width, float max_image_height, const ThemeVariants& appearance, bool dark);
AnyElement render_preview_paragraph(const HtmlPreviewDocument& document, const HtmlPreviewParagraph& paragraph,
                                    float width, float max_image_height, bool dark);
AnyElement styled_text_from_runs(const std::vector<HtmlPreviewInline>& inlines, bool dark);
AnyElement image_failed_label();
Hsla rgba8_to_hsla(RGBA8 color);

}  // namespace vantrell::ui
