#include "ui/toolkit/design_token_codecs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vantrell::ui {

namespace {

// Just above the largest float: literals beyond it round to infinity.
constexpr double kF32Overflow = 3.4028235677973366e38;

float narrow(double d) {
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d >= kF32Overflow) return std::numeric_limits<float>::infinity();
  if (d <= -kF32Overflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// A JSON number literal as a float: integers rounded to the nearest float,
// fractions and exponents through a double.
float f32_from_literal(std::string_view literal) {
  const char* first = literal.data();
  const char* last = first + literal.size();
  const bool negative = !literal.empty() && literal.front() == '-';
  if (json::is_integer_literal(literal)) {
    float f = 0;
    auto [ptr, ec] = std::from_chars(first, last, f);
    if (ec == std::errc()) return f;
    if (ec == std::errc::result_out_of_range) {
      return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
  }
  double d = 0;
  if (!json::f64_from_literal(literal, d)) {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return narrow(d);
}

template <class T>
json::Field<T> f32(std::string_view key, float T::*member, json::Presence presence) {
  return json::field_with_codec<F32Codec>(key, member, presence);
}

}  // namespace

Status F32Codec::read(json::Reader& r, float& out) {
  auto literal = r.read_number(kExpecting);
  if (!literal) return fail(literal.error());
  out = f32_from_literal(*literal);
  return {};
}

Status F32Codec::from_value(const json::Value& v, float& out) {
  const std::string* literal = v.number_text();
  if (!literal) return fail(json::type_error(v, kExpecting));
  out = f32_from_literal(*literal);
  return {};
}

std::optional<std::string> format_f32(float f) {
  if (!std::isfinite(f)) return std::nullopt;
  char buffer[48];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  std::string text(buffer, ec == std::errc() ? ptr : buffer);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

void F32Codec::write(json::Writer& w, float f) { w.value(to_value(f)); }

json::Value F32Codec::to_value(float f) {
  auto text = format_f32(f);
  return text ? json::Value::number_literal(std::move(*text)) : json::Value();
}

const json::RecordCodec<WindowTokens>& json_record_codec(std::type_identity<WindowTokens>) {
  static const json::RecordCodec<WindowTokens> codec("WindowTokens", {
      f32("width", &WindowTokens::width, json::Presence::Required),
      f32("height", &WindowTokens::height, json::Presence::Required),
  });
  return codec;
}

const json::RecordCodec<TypographyTokens>& json_record_codec(std::type_identity<TypographyTokens>) {
  static const json::RecordCodec<TypographyTokens> codec("TypographyTokens", {
      json::required_field("fontFamily", &TypographyTokens::font_family),
      json::required_field("fallbackFontFamily", &TypographyTokens::fallback_font_family),
      f32("fontSize", &TypographyTokens::font_size, json::Presence::Required),
      f32("smallFontSize", &TypographyTokens::small_font_size, json::Presence::Required),
      f32("titleFontSize", &TypographyTokens::title_font_size, json::Presence::Required),
      f32("categoryFontSize", &TypographyTokens::category_font_size, json::Presence::Required),
      f32("lineHeight", &TypographyTokens::line_height, json::Presence::Required),
      json::required_field("textWeight", &TypographyTokens::text_weight),
  });
  return codec;
}

const json::RecordCodec<LayoutTokens>& json_record_codec(std::type_identity<LayoutTokens>) {
  static const json::RecordCodec<LayoutTokens> codec("LayoutTokens", {
      f32("titleBarHeight", &LayoutTokens::title_bar_height, json::Presence::Required),
      f32("titleBarPaddingX", &LayoutTokens::title_bar_padding_x, json::Presence::Required),
      f32("titleBarGap", &LayoutTokens::title_bar_gap, json::Presence::Required),
      f32("navHeight", &LayoutTokens::nav_height, json::Presence::Required),
      f32("navPaddingX", &LayoutTokens::nav_padding_x, json::Presence::Required),
      f32("navGap", &LayoutTokens::nav_gap, json::Presence::Required),
      f32("navRadius", &LayoutTokens::nav_radius, json::Presence::Required),
      f32("chromeButtonSize", &LayoutTokens::chrome_button_size, json::Presence::Required),
      f32("chromeButtonGap", &LayoutTokens::chrome_button_gap, json::Presence::Required),
      f32("contentPaddingX", &LayoutTokens::content_padding_x, json::Presence::Required),
      f32("contentPaddingY", &LayoutTokens::content_padding_y, json::Presence::Required),
      f32("searchHeight", &LayoutTokens::search_height, json::Presence::Required),
      f32("searchRadius", &LayoutTokens::search_radius, json::Presence::Required),
      f32("searchIconSize", &LayoutTokens::search_icon_size, json::Presence::Required),
      f32("searchIconInset", &LayoutTokens::search_icon_inset, json::Presence::Required),
      f32("searchInputPaddingX", &LayoutTokens::search_input_padding_x, json::Presence::Required),
      f32("searchActionWidth", &LayoutTokens::search_action_width, json::Presence::Required),
      f32("toolbarGap", &LayoutTokens::toolbar_gap, json::Presence::Required),
      f32("searchMarginBottom", &LayoutTokens::search_margin_bottom, json::Presence::Required),
      f32("categoryHeight", &LayoutTokens::category_height, json::Presence::Required),
      f32("categoryGap", &LayoutTokens::category_gap, json::Presence::Required),
      f32("categoryIconGap", &LayoutTokens::category_icon_gap, json::Presence::Required),
      f32("categoryPaddingX", &LayoutTokens::category_padding_x, json::Presence::Required),
      f32("categoryRadius", &LayoutTokens::category_radius, json::Presence::Required),
      f32("categoryMarginBottom", &LayoutTokens::category_margin_bottom, json::Presence::Required),
      f32("listPaddingTop", &LayoutTokens::list_padding_top, json::Presence::Required),
      f32("listPaddingBottom", &LayoutTokens::list_padding_bottom, json::Presence::Required),
      f32("rowPaddingX", &LayoutTokens::row_padding_x, json::Presence::Required),
      f32("rowPaddingY", &LayoutTokens::row_padding_y, json::Presence::Required),
      f32("relaxedRowPaddingY", &LayoutTokens::relaxed_row_padding_y, json::Presence::Required),
      f32("rowIndexWidth", &LayoutTokens::row_index_width, json::Presence::Required),
      f32("rowDividerWidth", &LayoutTokens::row_divider_width, json::Presence::Required),
      json::required_field("textMaxLines", &LayoutTokens::text_max_lines),
      f32("pinWidth", &LayoutTokens::pin_width, json::Presence::Required),
      f32("pinInsetY", &LayoutTokens::pin_inset_y, json::Presence::Required),
      f32("imageMaxWidth", &LayoutTokens::image_max_width, json::Presence::Required),
      f32("imageMaxHeight", &LayoutTokens::image_max_height, json::Presence::Required),
      f32("imageRadius", &LayoutTokens::image_radius, json::Presence::Required),
      f32("fileChipGap", &LayoutTokens::file_chip_gap, json::Presence::Required),
      f32("fileChipPaddingX", &LayoutTokens::file_chip_padding_x, json::Presence::Required),
      f32("fileChipPaddingY", &LayoutTokens::file_chip_padding_y, json::Presence::Required),
      f32("fileChipRadius", &LayoutTokens::file_chip_radius, json::Presence::Required),
      f32("footerHeight", &LayoutTokens::footer_height, json::Presence::Required),
      f32("iconSize", &LayoutTokens::icon_size, json::Presence::Required),
      f32("chromeIconSize", &LayoutTokens::chrome_icon_size, json::Presence::Required),
      f32("actionIconSize", &LayoutTokens::action_icon_size, json::Presence::Required),
      f32("scrollbarWidth", &LayoutTokens::scrollbar_width, json::Presence::Required),
      f32("iconButtonSize", &LayoutTokens::icon_button_size, json::Presence::Required),
      f32("inlineIconButtonSize", &LayoutTokens::inline_icon_button_size, json::Presence::Required),
      f32("toolbarHeight", &LayoutTokens::toolbar_height, json::Presence::Required),
      f32("searchRestWidth", &LayoutTokens::search_rest_width, json::Presence::Required),
      f32("searchMinWidth", &LayoutTokens::search_min_width, json::Presence::Required),
      f32("chipHeight", &LayoutTokens::chip_height, json::Presence::Required),
      f32("chipPaddingX", &LayoutTokens::chip_padding_x, json::Presence::Required),
      f32("chipGap", &LayoutTokens::chip_gap, json::Presence::Required),
      f32("chipRadius", &LayoutTokens::chip_radius, json::Presence::Required),
      f32("rowRadius", &LayoutTokens::row_radius, json::Presence::Required),
      f32("rowInsetX", &LayoutTokens::row_inset_x, json::Presence::Required),
      f32("rowMetaWidth", &LayoutTokens::row_meta_width, json::Presence::Required),
      f32("pinMarkSize", &LayoutTokens::pin_mark_size, json::Presence::Required),
      f32("digitShortcutRows", &LayoutTokens::digit_shortcut_rows, json::Presence::Required),
      f32("minimalImageMaxHeight", &LayoutTokens::minimal_image_max_height, json::Presence::Required),
      f32("minimalRowPaddingX", &LayoutTokens::minimal_row_padding_x, json::Presence::Required),
      f32("minimalRowPaddingY", &LayoutTokens::minimal_row_padding_y, json::Presence::Required),
  });
  return codec;
}

const json::RecordCodec<TitlebarSearchTokens>& json_record_codec(std::type_identity<TitlebarSearchTokens>) {
  static const json::RecordCodec<TitlebarSearchTokens> codec("TitlebarSearchTokens", {
      f32("buttonSize", &TitlebarSearchTokens::button_size, json::Presence::Required),
      f32("minSearchWidth", &TitlebarSearchTokens::min_search_width, json::Presence::Required),
      f32("preferredSearchWidth", &TitlebarSearchTokens::preferred_search_width, json::Presence::Required),
      f32("minDragWidth", &TitlebarSearchTokens::min_drag_width, json::Presence::Required),
  });
  return codec;
}

const json::RecordCodec<KeyboardPasteIndexTokens>& json_record_codec(std::type_identity<KeyboardPasteIndexTokens>) {
  static const json::RecordCodec<KeyboardPasteIndexTokens> codec("KeyboardPasteIndexTokens", {
      f32("size", &KeyboardPasteIndexTokens::size, json::Presence::Defaulted),
      f32("top", &KeyboardPasteIndexTokens::top, json::Presence::Defaulted),
      f32("right", &KeyboardPasteIndexTokens::right, json::Presence::Defaulted),
      f32("radius", &KeyboardPasteIndexTokens::radius, json::Presence::Defaulted),
      f32("fontSize", &KeyboardPasteIndexTokens::font_size, json::Presence::Defaulted),
      f32("actionGap", &KeyboardPasteIndexTokens::action_gap, json::Presence::Defaulted),
      f32("ordinalDigitWidth", &KeyboardPasteIndexTokens::ordinal_digit_width, json::Presence::Defaulted),
      f32("ordinalPaddingX", &KeyboardPasteIndexTokens::ordinal_padding_x, json::Presence::Defaulted),
      f32("activeBorderAlpha", &KeyboardPasteIndexTokens::active_border_alpha, json::Presence::Defaulted),
      f32("activeBackgroundAlpha", &KeyboardPasteIndexTokens::active_background_alpha, json::Presence::Defaulted),
      f32("activeTextMix", &KeyboardPasteIndexTokens::active_text_mix, json::Presence::Defaulted),
      f32("pausedTextAlpha", &KeyboardPasteIndexTokens::paused_text_alpha, json::Presence::Defaulted),
  });
  return codec;
}

const json::RecordCodec<TarnixTokens>& json_record_codec(std::type_identity<TarnixTokens>) {
  static const json::RecordCodec<TarnixTokens> codec("TarnixTokens", {
      f32("width", &TarnixTokens::width, json::Presence::Defaulted),
      f32("height", &TarnixTokens::height, json::Presence::Defaulted),
      f32("minWidth", &TarnixTokens::min_width, json::Presence::Defaulted),
      f32("minHeight", &TarnixTokens::min_height, json::Presence::Defaulted),
      f32("searchHeight", &TarnixTokens::search_height, json::Presence::Defaulted),
      f32("filterHeight", &TarnixTokens::filter_height, json::Presence::Defaulted),
      f32("footerHeight", &TarnixTokens::footer_height, json::Presence::Defaulted),
      f32("rowHeight", &TarnixTokens::row_height, json::Presence::Defaulted),
      f32("rowRadius", &TarnixTokens::row_radius, json::Presence::Defaulted),
      f32("rowInset", &TarnixTokens::row_inset, json::Presence::Defaulted),
      f32("rowPadding", &TarnixTokens::row_padding, json::Presence::Defaulted),
      f32("iconSize", &TarnixTokens::icon_size, json::Presence::Defaulted),
      f32("iconBoxSize", &TarnixTokens::icon_box_size, json::Presence::Defaulted),
      f32("searchFontSize", &TarnixTokens::search_font_size, json::Presence::Defaulted),
      f32("titleFontSize", &TarnixTokens::title_font_size, json::Presence::Defaulted),
      f32("metaFontSize", &TarnixTokens::meta_font_size, json::Presence::Defaulted),
  });
  return codec;
}

const json::RecordCodec<FileBrowserTokens>& json_record_codec(std::type_identity<FileBrowserTokens>) {
  static const json::RecordCodec<FileBrowserTokens> codec("FileBrowserTokens", {
      f32("menuWidth", &FileBrowserTokens::menu_width, json::Presence::Defaulted),
      f32("menuHeight", &FileBrowserTokens::menu_height, json::Presence::Defaulted),
      f32("minPanelWidth", &FileBrowserTokens::min_panel_width, json::Presence::Defaulted),
      f32("panelHeaderHeight", &FileBrowserTokens::panel_header_height, json::Presence::Defaulted),
      f32("width", &FileBrowserTokens::width, json::Presence::Defaulted),
      f32("height", &FileBrowserTokens::height, json::Presence::Defaulted),
      f32("minWidth", &FileBrowserTokens::min_width, json::Presence::Defaulted),
      f32("minHeight", &FileBrowserTokens::min_height, json::Presence::Defaulted),
      f32("captionHeight", &FileBrowserTokens::caption_height, json::Presence::Defaulted),
      f32("navigationHeight", &FileBrowserTokens::navigation_height, json::Presence::Defaulted),
      f32("footerHeight", &FileBrowserTokens::footer_height, json::Presence::Defaulted),
      f32("rowHeight", &FileBrowserTokens::row_height, json::Presence::Defaulted),
      f32("sidebarWidth", &FileBrowserTokens::sidebar_width, json::Presence::Defaulted),
      f32("narrowSidebarWidth", &FileBrowserTokens::narrow_sidebar_width, json::Presence::Defaulted),
      f32("narrowBreakpoint", &FileBrowserTokens::narrow_breakpoint, json::Presence::Defaulted),
  });
  return codec;
}

const json::RecordCodec<SettingsTokens>& json_record_codec(std::type_identity<SettingsTokens>) {
  static const json::RecordCodec<SettingsTokens> codec("SettingsTokens", {
      f32("width", &SettingsTokens::width, json::Presence::Required),
      f32("height", &SettingsTokens::height, json::Presence::Required),
      f32("minWidth", &SettingsTokens::min_width, json::Presence::Required),
      f32("minHeight", &SettingsTokens::min_height, json::Presence::Required),
      f32("sidebarWidth", &SettingsTokens::sidebar_width, json::Presence::Required),
      f32("sidebarItemHeight", &SettingsTokens::sidebar_item_height, json::Presence::Required),
      f32("sidebarPadding", &SettingsTokens::sidebar_padding, json::Presence::Required),
      f32("contentPaddingX", &SettingsTokens::content_padding_x, json::Presence::Required),
      f32("contentPaddingY", &SettingsTokens::content_padding_y, json::Presence::Required),
      f32("pageTitleFontSize", &SettingsTokens::page_title_font_size, json::Presence::Required),
      f32("groupTitleFontSize", &SettingsTokens::group_title_font_size, json::Presence::Required),
      f32("descriptionFontSize", &SettingsTokens::description_font_size, json::Presence::Required),
      f32("cardRadius", &SettingsTokens::card_radius, json::Presence::Required),
      f32("rowPaddingX", &SettingsTokens::row_padding_x, json::Presence::Required),
      f32("rowPaddingY", &SettingsTokens::row_padding_y, json::Presence::Required),
      f32("rowGap", &SettingsTokens::row_gap, json::Presence::Required),
      f32("controlHeight", &SettingsTokens::control_height, json::Presence::Required),
      f32("controlWidth", &SettingsTokens::control_width, json::Presence::Required),
      f32("chipHeight", &SettingsTokens::chip_height, json::Presence::Required),
      f32("chipPaddingX", &SettingsTokens::chip_padding_x, json::Presence::Required),
      f32("switchWidth", &SettingsTokens::switch_width, json::Presence::Required),
      f32("switchHeight", &SettingsTokens::switch_height, json::Presence::Required),
      f32("panelWidth", &SettingsTokens::panel_width, json::Presence::Required),
  });
  return codec;
}

const json::RecordCodec<ListSettingsPopoverTokens>& json_record_codec(std::type_identity<ListSettingsPopoverTokens>) {
  static const json::RecordCodec<ListSettingsPopoverTokens> codec("ListSettingsPopoverTokens", {
      f32("width", &ListSettingsPopoverTokens::width, json::Presence::Required),
      f32("height", &ListSettingsPopoverTokens::height, json::Presence::Required),
      f32("inset", &ListSettingsPopoverTokens::inset, json::Presence::Required),
      f32("anchorGap", &ListSettingsPopoverTokens::anchor_gap, json::Presence::Required),
      f32("radius", &ListSettingsPopoverTokens::radius, json::Presence::Required),
      f32("bodyPaddingX", &ListSettingsPopoverTokens::body_padding_x, json::Presence::Required),
      f32("bodyPaddingTop", &ListSettingsPopoverTokens::body_padding_top, json::Presence::Required),
      f32("bodyPaddingBottom", &ListSettingsPopoverTokens::body_padding_bottom, json::Presence::Required),
      f32("tabHeight", &ListSettingsPopoverTokens::tab_height, json::Presence::Required),
      f32("footerHeight", &ListSettingsPopoverTokens::footer_height, json::Presence::Required),
      f32("rowHeight", &ListSettingsPopoverTokens::row_height, json::Presence::Required),
      f32("fontSize", &ListSettingsPopoverTokens::font_size, json::Presence::Required),
      f32("presetHeight", &ListSettingsPopoverTokens::preset_height, json::Presence::Required),
      f32("switchWidth", &ListSettingsPopoverTokens::switch_width, json::Presence::Required),
      f32("switchHeight", &ListSettingsPopoverTokens::switch_height, json::Presence::Required),
      f32("numberHeight", &ListSettingsPopoverTokens::number_height, json::Presence::Required),
      f32("choiceHeight", &ListSettingsPopoverTokens::choice_height, json::Presence::Required),
      f32("controlGap", &ListSettingsPopoverTokens::control_gap, json::Presence::Required),
  });
  return codec;
}

const json::RecordCodec<ThemeTokens>& json_record_codec(std::type_identity<ThemeTokens>) {
  static const json::RecordCodec<ThemeTokens> codec("ThemeTokens", {
      json::required_field("background", &ThemeTokens::background),
      json::required_field("surface", &ThemeTokens::surface),
      json::required_field("secondary", &ThemeTokens::secondary),
      json::required_field("tertiary", &ThemeTokens::tertiary),
      json::required_field("text", &ThemeTokens::text),
      json::required_field("textSecondary", &ThemeTokens::text_secondary),
      json::required_field("textMuted", &ThemeTokens::text_muted),
      json::required_field("border", &ThemeTokens::border),
      json::required_field("borderSecondary", &ThemeTokens::border_secondary),
      json::required_field("accent", &ThemeTokens::accent),
      json::required_field("pin", &ThemeTokens::pin),
      json::required_field("selected", &ThemeTokens::selected),
      json::required_field("hover", &ThemeTokens::hover),
      json::required_field("tabActive", &ThemeTokens::tab_active),
      json::required_field("searchBackground", &ThemeTokens::search_background),
      json::required_field("titleActive", &ThemeTokens::title_active),
      json::required_field("scrollbarThumb", &ThemeTokens::scrollbar_thumb),
      json::required_field("error", &ThemeTokens::error),
      json::required_field("neutralActive", &ThemeTokens::neutral_active),
      json::required_field("warning", &ThemeTokens::warning),
  });
  return codec;
}

const json::RecordCodec<ScrollbarTokens>& json_record_codec(std::type_identity<ScrollbarTokens>) {
  static const json::RecordCodec<ScrollbarTokens> codec("ScrollbarTokens", {
      f32("hitWidth", &ScrollbarTokens::hit_width, json::Presence::Required),
      f32("thumbWidth", &ScrollbarTokens::thumb_width, json::Presence::Required),
      f32("thumbExpandedWidth", &ScrollbarTokens::thumb_expanded_width, json::Presence::Required),
      f32("thumbInsetRight", &ScrollbarTokens::thumb_inset_right, json::Presence::Required),
      f32("minThumb", &ScrollbarTokens::min_thumb, json::Presence::Required),
      f32("idleHideMs", &ScrollbarTokens::idle_hide_ms, json::Presence::Required),
      f32("fadeInMs", &ScrollbarTokens::fade_in_ms, json::Presence::Required),
      f32("fadeOutMs", &ScrollbarTokens::fade_out_ms, json::Presence::Required),
      f32("thumbAlpha", &ScrollbarTokens::thumb_alpha, json::Presence::Required),
      f32("thumbHoverAlpha", &ScrollbarTokens::thumb_hover_alpha, json::Presence::Required),
      f32("thumbDragAlpha", &ScrollbarTokens::thumb_drag_alpha, json::Presence::Required),
      f32("trackAlpha", &ScrollbarTokens::track_alpha, json::Presence::Required),
  });
  return codec;
}
const json::RecordCodec<ThemeVariants>& json_record_codec(std::type_identity<ThemeVariants>) {
  static const json::RecordCodec<ThemeVariants> codec("ThemeVariants", {
      json::required_field("light", &ThemeVariants::light),
      json::required_field("dark", &ThemeVariants::dark),
  });
  return codec;
}

const json::RecordCodec<DesignTokens>& json_record_codec(std::type_identity<DesignTokens>) {
  static const json::RecordCodec<DesignTokens> codec("DesignTokens", {
      json::required_field("schemaVersion", &DesignTokens::schema_version),
      json::required_field("window", &DesignTokens::window),
      json::required_field("typography", &DesignTokens::typography),
      json::required_field("layout", &DesignTokens::layout),
      json::required_field("titlebarSearch", &DesignTokens::titlebar_search),
      json::defaulted_field("keyboardPasteIndex", &DesignTokens::keyboard_paste_index),
      json::defaulted_field("tarnixProposal", &DesignTokens::tarnix_proposal),
      json::defaulted_field("fileBrowserProposal", &DesignTokens::file_browser_proposal),
      json::required_field("settings", &DesignTokens::settings),
      json::required_field("listSettingsPopover", &DesignTokens::list_settings_popover),
      json::required_field("themes", &DesignTokens::themes),
      json::required_field("icons", &DesignTokens::icons),
      json::required_field("scrollbar", &DesignTokens::scrollbar),
  });
  return codec;
}

}  // namespace vantrell::ui
