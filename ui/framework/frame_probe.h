#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/color.h"
#include "ui/framework/geometry.h"

namespace vantrell::ui {

struct Frame;
class Element;

// A painted text with the ids of the elements above it ("root/list/row-3"),
// outermost first; elements without an id are left out of the path.
struct InspectedText {
  std::string id_path;
  std::string text;  // as shown (ends in "…" when cut)
  Bounds bounds;
  Hsla color;
};

// Bounds of the first element (depth first, paint order) with `id`.
std::optional<Bounds> element_bounds(const Frame& frame, std::string_view id);
// Bounds of the element reached by an id path ("list/row-3/title"): each id
// is looked for below the previous one.
std::optional<Bounds> element_bounds_at(const Frame& frame, std::string_view id_path);
std::vector<InspectedText> frame_texts(const Frame& frame);
// The element tree as JSON: {"kind","id","bounds":[x,y,w,h],"text","children":[...]}.
std::string element_tree_json(const Frame& frame);

}  // namespace vantrell::ui
