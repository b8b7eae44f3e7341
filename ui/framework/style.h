#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/color.h"
#include "ui/framework/geometry.h"

namespace vantrell::ui {

// A length as the views write it: pixels, a percentage of the containing
// box, a multiple of the window's root font size, or auto.
struct Length {
  enum class Unit : uint8_t { Auto, Px, Percent, Rem };
  Unit unit = Unit::Auto;
  float value = 0;

  bool is_auto() const { return unit == Unit::Auto; }
  friend bool operator==(const Length&, const Length&) = default;
};

inline Length px(float v) { return {Length::Unit::Px, v}; }
// `percent(50)` is half of the containing box.
inline Length percent(float v) { return {Length::Unit::Percent, v}; }
inline Length rems(float v) { return {Length::Unit::Rem, v}; }
inline Length auto_length() { return {}; }

// Pixels of a length; `basis` is what a percentage refers to (nullopt when
// that size is not known) and `rem` the root font size. Auto gives nullopt.
std::optional<float> resolve_length(Length l, std::optional<float> basis, float rem);

template <class T>
struct SidesOf {
  T top{};
  T right{};
  T bottom{};
  T left{};
  friend bool operator==(const SidesOf&, const SidesOf&) = default;
};

enum class Display : uint8_t { Block, Flex };
enum class Position : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Row, Column };
enum class AlignItems : uint8_t { Start, End, Center, Stretch };
enum class JustifyContent : uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Overflow : uint8_t { Visible, Hidden, Scroll };
enum class WhiteSpace : uint8_t { Normal, NoWrap };
enum class TextAlign : uint8_t { Left, Center, Right };
enum class CursorStyle : uint8_t {
  Arrow,
  PointingHand,
  IBeam,
  Crosshair,
  ClosedHand,
  OpenHand,
  ResizeLeftRight,
  ResizeUpDown,
  NotAllowed,
};

struct BoxShadow {
  Hsla color;
  Point offset;
  float blur_radius = 0;
  float spread_radius = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Font weights on the CSS scale (400 normal, 700 bold).
struct FontWeight {
  int value = 400;
  friend bool operator==(const FontWeight&, const FontWeight&) = default;
};
inline constexpr FontWeight kFontNormal{400};
inline constexpr FontWeight kFontMedium{500};
inline constexpr FontWeight kFontSemibold{600};
inline constexpr FontWeight kFontBold{700};

// Line height: a multiple of the font size or an absolute length.
struct LineHeight {
  bool relative = true;
  float value = 1.2f;
  Length absolute;
  friend bool operator==(const LineHeight&, const LineHeight&) = default;
};
inline LineHeight relative_line_height(float factor) { return {true, factor, {}}; }
inline LineHeight absolute_line_height(Length l) { return {false, 0, l}; }

// The inherited text properties an element sets; unset ones come from the
// parent.
struct TextStyleRefinement {
  std::optional<std::string> font_family;
  std::optional<Length> font_size;
  std::optional<FontWeight> font_weight;
  std::optional<bool> italic;
  std::optional<LineHeight> line_height;
  std::optional<Hsla> color;
  std::optional<bool> underline;
  std::optional<WhiteSpace> white_space;
  std::optional<bool> ellipsis;
  std::optional<int> line_clamp;
  std::optional<TextAlign> text_align;
  friend bool operator==(const TextStyleRefinement&, const TextStyleRefinement&) = default;
};

// Text properties after inheritance, sizes in pixels.
struct TextStyle {
  std::string font_family = "Microsoft YaHei UI";
  float font_size = 16;
  FontWeight font_weight = kFontNormal;
  bool italic = false;
  LineHeight line_height = relative_line_height(1.2f);
  Hsla color = black();
  bool underline = false;
  WhiteSpace white_space = WhiteSpace::Normal;
  bool ellipsis = false;
  int line_clamp = 0;  // 0: no clamp
  TextAlign text_align = TextAlign::Left;

  float line_height_px(float rem) const;
  // Inherits `r` over this style; font sizes in rem use `rem`.
  TextStyle refined(const TextStyleRefinement& r, float rem) const;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Every style property an element can carry. Layout reads the box part,
// paint reads the rest.
struct Style {
  // Box and flex layout.
  Display display = Display::Block;
  Position position = Position::Relative;
  SidesOf<Length> inset;
  FlexDirection flex_direction = FlexDirection::Row;
  std::optional<AlignItems> align_items;
  std::optional<AlignItems> align_self;
  JustifyContent justify_content = JustifyContent::Start;
  Length column_gap = px(0);  // between items of a row
  Length row_gap = px(0);     // between items of a column
  float flex_grow = 0;
  float flex_shrink = 1;
  Length flex_basis;
  Length width;
  Length height;
  Length min_width;
  Length min_height;
  Length max_width;
  Length max_height;
  SidesOf<Length> padding{px(0), px(0), px(0), px(0)};
  SidesOf<Length> margin{px(0), px(0), px(0), px(0)};
  Edges border_widths;
  Overflow overflow_x = Overflow::Visible;
  Overflow overflow_y = Overflow::Visible;

  // Paint.
  std::optional<Hsla> background;
  Hsla border_color = transparent_black();
  Corners corner_radii;
  std::vector<BoxShadow> box_shadows;
  float opacity = 1;
  std::optional<CursorStyle> cursor;

  // Inherited text.
  TextStyleRefinement text;
};

}  // namespace vantrell::ui
