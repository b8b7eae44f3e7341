#include "ui/content/step_text_element.h"

#include "ui/content/native_inline_flow.h"
#include "ui/content/step_text_layout.h"
#include "ui/framework/app.h"
#include "ui/framework/display_list.h"
#include "ui/framework/text_system.h"
#include "ui/framework/ui.h"
#include "ui/framework/window.h"

namespace vantrell::ui {
namespace {

struct ShapedStepLine {
  std::shared_ptr<const ShapedText> shaped;
  Point origin;
  std::size_t visible_bytes = 0;
};

}  // namespace

AnyElement step_text_element(StepTextConfig config) {
  auto shared = std::make_shared<StepTextConfig>(std::move(config));
  return canvas<std::vector<ShapedStepLine>>(
             [shared](Bounds bounds, Window& window, App& app) {
               const StepTextConfig& c = *shared;
               TextStyle font = window.text_style();
               font.font_size = c.font_size;
               font.white_space = WhiteSpace::NoWrap;
               FrameworkTextMeasure measure(app.text_system(), font);
               std::vector<ShapedStepLine> out;
               auto lines = plan_step_text(c.text, c.width, c.height, c.line_height, c.font_size, c.force_ellipsis,
                                           measure);
               for (std::size_t k = 0; k < lines.size(); ++k) {
                 std::vector<TextRun> runs;
                 if (!lines[k].visible.empty()) {
                   TextRunStyle run;
                   run.color = c.link ? c.link_color : c.text_color;
                   if (c.link) run.underline = true;
                   if (c.highlighted) run.background = c.highlight_color;
                   runs.push_back({lines[k].visible.size(), run});
                 }
                 std::string text = lines[k].visible;
                 if (lines[k].ellipsis) {
                   TextRunStyle plain;
                   plain.color = c.text_color;
                   runs.push_back({kEllipsis.size(), plain});
                   text += kEllipsis;
                 }
                 out.push_back({app.text_system().shape(text, runs, font, std::nullopt),
                                {bounds.left(), bounds.top() + c.line_height * static_cast<float>(k)},
                                text.size()});
               }
               return out;
             },
             [shared](Bounds bounds, std::vector<ShapedStepLine>& lines, Window& window, App&) {
               const StepTextConfig& c = *shared;
               for (const auto& line : lines) {
                 line.shaped->paint(window.display_list(), line.origin, line.shaped->size().width + 1,
                                    TextAlign::Left, 0, c.text_color);
                 if (!c.bounds_probe || !*c.bounds_probe) continue;
                 float width = line.shaped->x_for_index(line.visible_bytes);
                 float height = line.shaped->size().height;
                 Bounds painted{{line.origin.x, line.origin.y + (c.line_height - height) * 0.5f}, {width, height}};
                 Bounds visible = painted.intersect(bounds.intersect(window.content_mask()));
                 if (visible.size.width > 0 && visible.size.height > 0) (*c.bounds_probe)("step-text", c.key, visible, true);
               }
             })
      .w(std::max(shared->width, 1.0f))
      .h(std::max(shared->height, 0.0f));
}

AnyElement image_unavailable_element() { return text(std::string(image_unavailable_text())); }

}  // namespace vantrell::ui
