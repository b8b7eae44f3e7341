#include "ui/content/inline_content_element.h"

#include <algorithm>
#include <cmath>

#include "ui/content/step_text_layout.h"
#include "ui/framework/app.h"
#include "ui/framework/display_list.h"
#include "ui/framework/flex_layout.h"
#include "ui/framework/image_cache.h"
#include "ui/framework/input_event.h"
#include "ui/framework/pixel_commands.h"
#include "ui/framework/style.h"
#include "ui/framework/text_system.h"
#include "ui/framework/window.h"

namespace vantrell::ui {
namespace {

constexpr float kTolerance = 0.001f;

struct HoverState {
  std::shared_ptr<HoverCell> cell = std::make_shared<HoverCell>();
  std::uint64_t content_key = 0;
};

// A fragment's bytes within a text group, reported to the bounds probe.
struct ProbeRange {
  std::size_t item = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

struct TextGroup {
  std::shared_ptr<const ShapedText> shaped;
  Point origin;
  std::vector<ProbeRange> probes;
};

struct BoxPaint {
  const InlineAtomItem* atom = nullptr;
  std::size_t item = 0;
  Bounds bounds;
  bool force_ellipsis = false;
};

class InlineContentElement final : public Element, private LayoutMeasurer {
 public:
  explicit InlineContentElement(InlineContentConfig config) : config_(std::move(config)) {
    id = config_.id;
    style.width = percent(100);
  }
  const char* kind() const override { return "inline-content"; }
  std::string inspected_text() const override {
    std::string out;
    for (const auto& group : groups_) out += group.shaped->text();
    return out;
  }

 protected:
  LayoutId request_layout(Window& window) override {
    text_system_ = &window.app().text_system();
    font_ = window.text_style();
    return window.layout_engine().add_leaf(&style, this);
  }

  void prepaint_content(Window& window) override;
  void paint_content(Window& window, const Style& style) override;

 private:
  Size measure(std::optional<float> known_width, std::optional<float>, AvailableSpace available_width,
               AvailableSpace) override {
    float width = known_width ? *known_width
                  : available_width.is_definite() ? available_width.value
                                                  : config_.metrics.width;
    width = std::max(width, 1.0f);
    FrameworkTextMeasure measure(*text_system_, font_);
    *config_.layout_cache = layout_inline_flow(*config_.flow, width, config_.metrics, config_.preserve_whitespace, measure);
    float height = (*config_.layout_cache)->height;
    return {width, std::isnan(height) ? config_.max_height : std::min(height, config_.max_height)};
  }

  TextStyle font_at(float size) const {
    TextStyle style = font_;
    style.font_size = size;
    style.white_space = WhiteSpace::NoWrap;
    style.line_height = relative_line_height(config_.metrics.line_height);
    return style;
  }
  std::shared_ptr<const ShapedText> shape(const std::string& text, std::vector<TextRun> runs, float size) {
    return text_system_->shape(text, runs, font_at(size), std::nullopt);
  }

  InlineContentConfig config_;
  TextSystem* text_system_ = nullptr;
  TextStyle font_;
  std::vector<TextGroup> groups_;
  std::vector<BoxPaint> boxes_;
  std::vector<LinkHitRect> links_;
  std::shared_ptr<HoverCell> cell_;
  std::optional<Bounds> button_;
};

void InlineContentElement::prepaint_content(Window& window) {
  groups_.clear();
  boxes_.clear();
  links_.clear();
  button_.reset();
  const auto& items = *config_.flow;
  const float pitch = config_.metrics.font_size * config_.metrics.line_height;
  FrameworkTextMeasure measure(*text_system_, font_);
  InlineLayout layout = *config_.layout_cache
                            ? **config_.layout_cache
                            : layout_inline_flow(items, bounds.size.width, config_.metrics,
                                                 config_.preserve_whitespace, measure);
  auto visible = visible_inline_lines(layout, bounds.size.height, config_.truncate);
  float ellipsis_width = measure_text_line(kEllipsis, config_.metrics.font_size, measure);
  float ellipsis_limit = std::max(bounds.size.width - ellipsis_width, 0.0f);

  for (std::size_t l = 0; l < visible.count; ++l) {
    const InlineLine& line = layout.lines[l];
    bool ellipsis_line = visible.overflow && l + 1 == visible.count;
    bool tall_swatch = false;
    if (ellipsis_line) {
      for (const auto& f : line.fragments) {
        if (f.kind != InlineFragment::Kind::Box || f.height <= pitch + kTolerance) continue;
        const auto* atom = std::get_if<InlineAtomItem>(&items[f.item]);
        if (atom && std::holds_alternative<InlineSwatchAtom>(atom->atom)) tall_swatch = true;
      }
    }
    bool cut = ellipsis_line && !tall_swatch;
    float limit = cut ? ellipsis_limit : bounds.size.width;
    float drawn_end = 0;
    std::size_t i = 0;
    bool stopped = false;
    while (i < line.fragments.size() && !stopped) {
      const InlineFragment& first = line.fragments[i];
      if (first.kind == InlineFragment::Kind::Text) {
        std::string text;
        std::vector<TextRun> runs;
        struct LinkRange {
          std::size_t start, end, link;
        };
        std::vector<LinkRange> link_ranges;
        std::vector<ProbeRange> probe_ranges;
        while (i < line.fragments.size() && line.fragments[i].kind == InlineFragment::Kind::Text) {
          const auto& f = line.fragments[i];
          const auto& item = std::get<InlineTextItem>(items[f.item]);
          TextRunStyle run;
          run.color = item.link ? config_.colors.link : config_.colors.text;
          if (item.highlighted) run.background = config_.colors.highlight;
          if (item.link) {
            run.underline = true;
            link_ranges.push_back({text.size(), text.size() + f.text.size(), *item.link});
          }
          runs.push_back({f.text.size(), run});
          if (config_.bounds_probe) probe_ranges.push_back({f.item, text.size(), text.size() + f.text.size()});
          text += f.text;
          ++i;
        }
        if (cut) {
          float available = limit - first.x;
          available = std::isfinite(available) && available > 0 ? available + kTolerance : kTolerance;
          std::size_t keep = cut_to_width(text, available, config_.metrics.font_size, measure).size();
          text.resize(keep);
          std::size_t total = 0;
          for (auto& run : runs) {
            run.len = std::min(run.len, keep - std::min(keep, total));
            total += run.len;
          }
          std::erase_if(runs, [](const TextRun& r) { return r.len == 0; });
        }
        auto shaped = shape(text, runs, config_.metrics.font_size);
        Point origin{bounds.left() + first.x, bounds.top() + first.y};
        for (const auto& range : link_ranges) {
          if (range.start >= text.size()) continue;
          float x0 = shaped->x_for_index(range.start);
          float x1 = shaped->x_for_index(std::min(range.end, text.size()));
          links_.push_back({{{origin.x + x0, bounds.top() + first.y}, {std::max(x1 - x0, 0.0f), pitch}}, range.link});
        }
        drawn_end = first.x + shaped->size().width;
        groups_.push_back({std::move(shaped), origin, std::move(probe_ranges)});
        continue;
      }
      if (cut && first.x + first.width > limit + kTolerance) {
        stopped = true;
        break;
      }
      const auto& atom = std::get<InlineAtomItem>(items[first.item]);
      Bounds box{{bounds.left() + first.x, bounds.top() + first.y}, {first.width, first.height}};
      boxes_.push_back({&atom, first.item, box, ellipsis_line && tall_swatch && first.height > pitch + kTolerance});
      if (atom.link) links_.push_back({box, *atom.link});
      drawn_end = first.x + first.width;
      ++i;
    }
    if (cut) {
      TextRunStyle plain;
      plain.color = config_.colors.text;
      auto shaped = shape(std::string(kEllipsis), {{kEllipsis.size(), plain}}, config_.metrics.font_size);
      float y = std::min(line.top + (line.height - pitch) * 0.5f, std::max(bounds.size.height - pitch, 0.0f));
      std::vector<ProbeRange> probes;
      if (config_.bounds_probe && !line.fragments.empty()) probes.push_back({line.fragments.back().item, 0, 3});
      groups_.push_back(
          {std::move(shaped), {bounds.left() + std::min(limit, drawn_end), bounds.top() + y}, std::move(probes)});
      break;
    }
  }

  // Hover state: kept between frames under the element's id while the
  // content stays the same.
  std::uint64_t key = inline_content_key(items);
  if (!id.empty()) {
    auto state = window.element_state<HoverState>(window.element_key(id), [] { return HoverState{}; });
    resolve_hover(*state->cell, state->content_key, key);
    cell_ = state->cell;
  } else {
    cell_ = std::make_shared<HoverCell>();
  }
  if (config_.link_open) button_ = open_button_bounds(*cell_, links_, bounds, config_.link_open->targets.size());
}

void InlineContentElement::paint_content(Window& window, const Style&) {
  auto& list = window.display_list();
  window.push_content_mask(bounds);
  list.push(PushClipCmd{window.content_mask(), {}});
  const float pitch = config_.metrics.font_size * config_.metrics.line_height;
  auto report = [&](std::string_view part, std::uint64_t key, Bounds painted, bool flag) {
    if (!config_.bounds_probe || !*config_.bounds_probe) return;
    Bounds visible = painted.intersect(window.content_mask());
    if (visible.size.width > 0 && visible.size.height > 0) (*config_.bounds_probe)(part, key, visible, flag);
  };
  for (const auto& group : groups_) {
    group.shaped->paint(list, group.origin, group.shaped->size().width + 1, TextAlign::Left, 0, config_.colors.text);
    const std::string& shaped_text = group.shaped->text();
    for (const auto& range : group.probes) {
      float x0 = group.shaped->x_for_index(std::min(range.start, shaped_text.size()));
      float x1 = group.shaped->x_for_index(std::min(range.end, shaped_text.size()));
      float height = group.shaped->size().height;
      Bounds painted{{group.origin.x + std::min(x0, x1), group.origin.y + (pitch - height) * 0.5f},
                     {std::abs(x1 - x0), height}};
      report("step-text", range.item, painted, true);
    }
  }
  FrameworkTextMeasure measure(*text_system_, font_);
  for (const auto& box : boxes_) {
    if (const auto* chip = std::get_if<InlineChipAtom>(&box.atom->atom)) {
      Bounds body{{box.bounds.left() + 2, box.bounds.top()}, {std::max(box.bounds.size.width - 4, 0.0f), box.bounds.size.height}};
      list.push(QuadCmd{body, config_.colors.chip_background, {}, {}, {4, 4, 4, 4}});
      TextRunStyle run;
      run.color = chip->muted ? config_.colors.chip_muted_text : config_.colors.chip_text;
      auto shaped = shape(chip->label, {{chip->label.size(), run}}, 12);
      shaped->paint(list, {body.left() + 6, body.top() + 2}, shaped->size().width + 1, TextAlign::Left, 0, *run.color);
    } else if (const auto* swatch = std::get_if<InlineSwatchAtom>(&box.atom->atom)) {
      if (box.atom->highlighted) list.push(QuadCmd{box.bounds, config_.colors.highlight, {}, {}, {}});
      Bounds square{{box.bounds.left(), box.bounds.top() + (std::min(box.bounds.size.height, pitch) - 12) * 0.5f},
                    {12, 12}};
      list.push(QuadCmd{square, swatch_hsla(swatch->color), {1, 1, 1, 1}, config_.colors.swatch_border, {2, 2, 2, 2}});
      report("step-colour", box.item, square, swatch->color.has_value());
      std::string label = box.atom->link ? collapse_ascii_whitespace(swatch->text) : swatch->text;
      float room = std::min(box.bounds.size.height, std::max(bounds.bottom() - box.bounds.top(), 0.0f));
      auto lines = plan_step_text(label, std::max(box.bounds.size.width - 16, 1.0f), room, pitch,
                                  config_.metrics.font_size, box.force_ellipsis, measure);
      for (std::size_t k = 0; k < lines.size(); ++k) {
        TextRunStyle run;
        run.color = box.atom->link ? config_.colors.link : config_.colors.text;
        run.underline = box.atom->link.has_value();
        std::string text = lines[k].visible + (lines[k].ellipsis ? std::string(kEllipsis) : std::string());
        auto shaped = shape(text, {{text.size(), run}}, config_.metrics.font_size);
        shaped->paint(list, {box.bounds.left() + 16, box.bounds.top() + pitch * static_cast<float>(k)},
                      shaped->size().width + 1, TextAlign::Left, 0, *run.color);
      }
    } else if (const auto* image = std::get_if<InlineImageAtom>(&box.atom->atom)) {
      Bounds inner{{box.bounds.left() + 4, box.bounds.top()}, {std::max(box.bounds.size.width - 8, 1.0f), box.bounds.size.height}};
      if (image->image) {
        QImage pixels = window.app().image_cache().decoded(image->image);
        list.push(ImageCmd{inner, pixels, QRectF(0, 0, pixels.width(), pixels.height()), {4, 4, 4, 4}});
      }
      list.push(QuadCmd{inner, std::nullopt, {1, 1, 1, 1}, config_.colors.image_border, {4, 4, 4, 4}});
      report("step-icon", box.item, box.bounds, image->image != nullptr);
    }
  }
  if (button_) {
    list.push(QuadCmd{*button_, config_.colors.link, {}, {}, {3, 3, 3, 3}});
    TextRunStyle run;
    run.color = config_.colors.open_button_text;
    std::string label(open_button_label());
    auto shaped = shape(label, {{label.size(), run}}, 10);
    Point origin{button_->left() + (button_->size.width - shaped->size().width) * 0.5f,
                 button_->top() + (button_->size.height - shaped->size().height) * 0.5f};
    shaped->paint(list, origin, shaped->size().width + 1, TextAlign::Left, 0, *run.color);
  }
  list.push(PopClipCmd{});
  window.pop_content_mask();

  if (!config_.link_open || config_.link_open->targets.empty()) return;
  auto cell = cell_;
  auto links = links_;
  auto button = button_;
  Bounds element = bounds;
  window.on_mouse_event<MouseMoveEvent>(
      [cell, links, button, element](const MouseMoveEvent& event, DispatchPhase phase, Window& w, App&) {
        if (phase != DispatchPhase::Bubble) return;
        if (apply_hover_move(*cell, event.position, element, links, button)) w.refresh();
      });
  if (!button) return;
  auto open = *config_.link_open;
  std::size_t link = cell->link;
  auto inside = [b = *button](Point p) {
    return p.x >= b.left() && p.x <= b.right() && p.y >= b.top() && p.y <= b.bottom();
  };
  window.on_mouse_event<MouseDownEvent>([inside](const MouseDownEvent& event, DispatchPhase phase, Window& w, App&) {
    if (phase == DispatchPhase::Capture && event.button == MouseButton::Left && inside(event.position)) {
      w.stop_propagation();
    }
  });
  window.on_mouse_event<MouseUpEvent>(
      [inside, open, link](const MouseUpEvent& event, DispatchPhase phase, Window& w, App&) {
        if (phase != DispatchPhase::Capture || event.button != MouseButton::Left || !inside(event.position)) return;
        w.stop_propagation();
        open_link_on_click(open, link, static_cast<std::uint32_t>(std::max(event.click_count, 1)));
      });
}

}  // namespace

AnyElement inline_content_element(InlineContentConfig config) {
  return AnyElement(std::make_shared<InlineContentElement>(std::move(config)));
}

InlineContentConfig color_text_config(std::string_view key, bool secondary, const ContentText& content,
                                      const ContentTextMetrics& metrics, const InlineContentColors& colors) {
  InlineContentConfig config;
  config.id = color_text_element_id(key, secondary);
  config.flow = std::make_shared<const std::vector<InlineItem>>(color_text_flow_items(content));
  config.metrics = metrics;
  config.max_height = color_text_max_height(metrics);
  config.preserve_whitespace = true;
  config.truncate = true;
  config.colors = colors;
  return config;
}

InlineContentConfig step_flow_config(const std::vector<StepRun>& runs, const IconMap* icons,
                                     const ContentTextMetrics& metrics, const std::vector<std::uint64_t>& tags,
                                     const InlineContentColors& colors) {
  InlineContentConfig config;
  config.metrics = metrics;
  config.metrics.line_height = 1.35f;
  config.flow = std::make_shared<const std::vector<InlineItem>>(step_flow_items(runs, icons, config.metrics, tags));
  config.max_height = step_flow_max_height(metrics);
  config.colors = colors;
  return config;
}

}  // namespace vantrell::ui
