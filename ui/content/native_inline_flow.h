#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/content/content_element.h"
#include "ui/content/native_content_colors.h"
#include "ui/content/native_content_model.h"

// Rich row content as a flow of inline items that wrap like text: runs of
// text, unbreakable boxes (step icons, chips, colour swatches) and hard
// line breaks. Built from an action's step presentation or from item text
// that holds colour values.
namespace vantrell::ui {

// A step icon.
struct InlineImageAtom {
  std::optional<std::uint64_t> tag;
  SharedImage image;
  SharedImage extra;
  float natural_width = 0;
  float natural_height = 0;
  float display_width = 0;
  float display_height = 0;
};

// A small labelled box in a fixed 12 px font.
struct InlineChipAtom {
  std::string label;
  std::optional<std::string> target;
  bool muted = false;  // only the image-unavailable chip
};

// A colour value from the text: a colour square followed by its text.
struct InlineSwatchAtom {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
  std::optional<Rgba8> color;
};

using InlineAtom = std::variant<InlineImageAtom, InlineChipAtom, InlineSwatchAtom>;

struct InlineAtomItem {
  std::optional<std::size_t> link;
  bool highlighted = false;
  InlineAtom atom;
};
struct InlineTextItem {
  std::optional<std::size_t> link;
  bool highlighted = false;
  std::string text;
};
struct InlineLineBreak {};

using InlineItem = std::variant<InlineAtomItem, InlineTextItem, InlineLineBreak>;
// Shared and never changed once built.
using InlineFlow = std::shared_ptr<const std::vector<InlineItem>>;

// How much room the content has and how its text is set.
struct ContentTextMetrics {
  std::uint64_t max_lines = 1;  // 0 counts as 1
  float width = 0;
  float font_size = 14;
  float line_height = 1.35f;  // a multiple of font_size
};

// One run of an action step's presentation.
struct StepRun {
  enum class Kind : std::uint8_t { Text, Icon, Chip, Label };
  Kind kind = Kind::Text;
  std::string text;                     // Text
  std::optional<std::string> icon_key;  // Icon
  std::string label;                    // Chip, Label
  std::string target;                   // Chip
};

struct IconEntry {
  SharedImage image;
  SharedImage extra;
  float width = 0;
  float height = 0;
};
using IconMap = std::map<std::string, IconEntry>;

// "[图片不可用]" in the Chinese UI, else "[Image unavailable]".
std::string_view image_unavailable_text();

// One item per run; icons missing from the map become muted chips.
std::vector<InlineItem> step_flow_items(const std::vector<StepRun>& runs, const IconMap* icons,
                                        const ContentTextMetrics& metrics, const std::vector<std::uint64_t>& tags);
// Text cut at links, highlights and colour spans; colour spans become
// swatches, line terminators outside links become line breaks.
std::vector<InlineItem> color_text_flow_items(const ContentText& content);

// The heights the two kinds of flow element ask for at most.
float step_flow_max_height(const ContentTextMetrics& metrics);
float color_text_max_height(const ContentTextMetrics& metrics);
// "native-color-inline-<key>-primary" or "-secondary".
std::string color_text_element_id(std::string_view key, bool secondary);

}  // namespace vantrell::ui
