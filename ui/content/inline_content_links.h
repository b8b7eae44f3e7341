#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clipboard_formats/link_recognisers.h"
#include "ui/content/native_content_colors.h"
#include "ui/content/native_inline_flow.h"
#include "ui/framework/color.h"
#include "ui/framework/geometry.h"

// The links of inline content: not opened by clicking the text, but by a
// small "Open" button shown over the start of the link the pointer rests
// on. The geometry, the hover state that lasts between frames and the
// click rule, for the inline content element.
namespace vantrell::ui {

struct LinkTarget {
  ContentLinkKind kind = ContentLinkKind::Web;
  std::string text;
};

struct LinkOpenConfig {
  std::string item_key;
  std::vector<LinkTarget> targets;
  // (kind, target text, item key)
  std::shared_ptr<std::function<void(ContentLinkKind, const std::string&, const std::string&)>> on_open;
};

// A clickable link stretch or linked box, in window coordinates.
struct LinkHitRect {
  Bounds bounds;
  std::size_t link = 0;
};

struct HoverCell {
  bool hovered = false;
  std::size_t link = 0;
  friend bool operator==(const HoverCell&, const HoverCell&) = default;
};

// The fingerprint of a flow's text, highlights and links: the hover ends
// when it changes under the pointer.
std::uint64_t inline_content_key(const std::vector<InlineItem>& items);

// The hover state for a new frame: kept while the content is the same.
void resolve_hover(HoverCell& cell, std::uint64_t& stored_key, std::uint64_t new_key);

// Where the open button goes: over the hovered link's first rectangle that
// overlaps the element, 40 px wide and at least 18 px high, kept inside the
// element. Nothing when no link is hovered or it is gone.
std::optional<Bounds> open_button_bounds(const HoverCell& cell, const std::vector<LinkHitRect>& links,
                                         const Bounds& element, std::size_t target_count);

// A pointer move; true when the visible state changed (the window redraws).
bool apply_hover_move(HoverCell& cell, Point pointer, const Bounds& element, const std::vector<LinkHitRect>& links,
                      const std::optional<Bounds>& button);

// The button's click: the first click of a double click opens, the second
// does nothing. True when `on_open` was called.
bool open_link_on_click(const LinkOpenConfig& config, std::size_t link, std::uint32_t click_count);

// "打开" or "Open".
std::string_view open_button_label();

// The swatch square's colour: transparent without a colour.
Hsla swatch_hsla(const std::optional<Rgba8>& color);

}  // namespace vantrell::ui
