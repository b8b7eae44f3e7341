#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/content/inline_content_links.h"
#include "ui/content/native_inline_flow.h"
#include "ui/content/native_inline_layout.h"
#include "ui/framework/color.h"
#include "ui/framework/element.h"

// The element that draws one inline flow: text with links and highlights,
// and boxes (step icons, chips, colour swatches) among it; cut with "…"
// when it is taller than its bounds, with an "Open" button over a hovered
// link.
namespace vantrell::ui {

struct InlineContentColors {
  Hsla text;
  Hsla link;
  Hsla highlight;
  Hsla open_button_text;
  Hsla swatch_border;
  Hsla chip_background;  // tertiary
  Hsla chip_text;        // textSecondary
  Hsla chip_muted_text;  // error
  Hsla image_border;     // border
};

// Where painted parts of the content ended up on screen: (part name, item
// key, visible bounds, flag). Part names: "step-text", "step-icon",
// "step-colour".
using BoundsProbe = std::function<void(std::string_view part, std::uint64_t key, Bounds bounds, bool flag)>;

// Shared between the element and its measure step: the layout last
// computed while measuring.
using InlineLayoutCache = std::shared_ptr<std::optional<InlineLayout>>;

struct InlineContentConfig {
  std::string id;  // keeps the hover state between frames when set
  InlineFlow flow;
  ContentTextMetrics metrics;
  float max_height = 0;
  bool preserve_whitespace = false;
  bool truncate = false;
  InlineContentColors colors;
  std::optional<LinkOpenConfig> link_open;
  std::shared_ptr<BoundsProbe> bounds_probe;
  InlineLayoutCache layout_cache = std::make_shared<std::optional<InlineLayout>>();
};

AnyElement inline_content_element(InlineContentConfig config);

// The maximum height of the colour text element and its id, with the flow
// built from the content.
InlineContentConfig color_text_config(std::string_view key, bool secondary, const ContentText& content,
                                      const ContentTextMetrics& metrics, const InlineContentColors& colors);

// The step presentation element: no id, line height 1.35, no ellipsis.
InlineContentConfig step_flow_config(const std::vector<StepRun>& runs, const IconMap* icons,
                                     const ContentTextMetrics& metrics, const std::vector<std::uint64_t>& tags,
                                     const InlineContentColors& colors);

}  // namespace vantrell::ui
