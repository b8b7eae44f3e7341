#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

// The design record: sizes, fonts, the light and dark colour sets, icon
// names and scrollbar values of the desktop UI, read from the design-token
// document built into the program. Every view keeps its own copy with a
// dark flag and draws with the effective colour set.
namespace vantrell::ui {

struct WindowTokens {
  float width = 420;
  float height = 640;
  friend bool operator==(const WindowTokens&, const WindowTokens&) = default;
};

struct TypographyTokens {
  std::string font_family = "Microsoft YaHei UI";
  std::string fallback_font_family = "Microsoft YaHei UI";
  float font_size = 13;
  float small_font_size = 11;
  float title_font_size = 11;
  float category_font_size = 12;
  float line_height = 1.45f;
  std::uint16_t text_weight = 500;
  friend bool operator==(const TypographyTokens&, const TypographyTokens&) = default;
};

// The 64 layout values of the history window.
struct LayoutTokens {
  float title_bar_height = 36;
  float title_bar_padding_x = 6;
  float title_bar_gap = 6;
  float nav_height = 24;
  float nav_padding_x = 7;
  float nav_gap = 4;
  float nav_radius = 6;
  float chrome_button_size = 24;
  float chrome_button_gap = 2;
  float content_padding_x = 3;
  float content_padding_y = 3;
  float search_height = 28;
  float search_radius = 7;
  float search_icon_size = 16;
  float search_icon_inset = 8;
  float search_input_padding_x = 7;
  float search_action_width = 28;
  float toolbar_gap = 6;
  float search_margin_bottom = 1;
  float category_height = 26;
  float category_gap = 4;
  float category_icon_gap = 5;
  float category_padding_x = 8;
  float category_radius = 7;
  float category_margin_bottom = 2;
  float list_padding_top = 4;
  float list_padding_bottom = 8;
  float row_padding_x = 14;
  float row_padding_y = 9;
  float relaxed_row_padding_y = 13;
  float row_index_width = 14;
  float row_divider_width = 1;
  std::uint32_t text_max_lines = 3;
  float pin_width = 3;
  float pin_inset_y = 8;
  float image_max_width = 320;
  float image_max_height = 180;
  float image_radius = 4;
  float file_chip_gap = 4;
  float file_chip_padding_x = 6;
  float file_chip_padding_y = 4;
  float file_chip_radius = 6;
  float footer_height = 30;
  float icon_size = 16;
  float chrome_icon_size = 16;
  float action_icon_size = 16;
  float scrollbar_width = 10;
  float icon_button_size = 28;
  float inline_icon_button_size = 24;
  float toolbar_height = 34;
  float search_rest_width = 160;
  float search_min_width = 104;
  float chip_height = 24;
  float chip_padding_x = 8;
  float chip_gap = 2;
  float chip_radius = 6;
  float row_radius = 6;
  float row_inset_x = 2;
  float row_meta_width = 40;
  float pin_mark_size = 12;
  float digit_shortcut_rows = 9;
  float minimal_image_max_height = 120;
  float minimal_row_padding_x = 12;
  float minimal_row_padding_y = 8;
  friend bool operator==(const LayoutTokens&, const LayoutTokens&) = default;
};

struct TitlebarSearchTokens {
  float button_size = 24;
  float min_search_width = 90;
  float preferred_search_width = 180;
  float min_drag_width = 48;
  friend bool operator==(const TitlebarSearchTokens&, const TitlebarSearchTokens&) = default;
};

struct KeyboardPasteIndexTokens {
  float size = 20;
  float top = 7;
  float right = 9;
  float radius = 5;
  float font_size = 11;
  float action_gap = 8;
  float ordinal_digit_width = 8.25f;
  float ordinal_padding_x = 2;
  float active_border_alpha = 0.24f;
  float active_background_alpha = 0.07f;
  float active_text_mix = 0.82f;
  float paused_text_alpha = 0.6f;
  friend bool operator==(const KeyboardPasteIndexTokens&, const KeyboardPasteIndexTokens&) = default;
};

// The launcher box window.
struct TarnixTokens {
  float width = 680;
  float height = 510;
  float min_width = 360;
  float min_height = 330;
  float search_height = 40;
  float filter_height = 26;
  float footer_height = 34;
  float row_height = 54;
  float row_radius = 6;
  float row_inset = 8;
  float row_padding = 12;
  float icon_size = 20;
  float icon_box_size = 30;
  float search_font_size = 16;
  float title_font_size = 14;
  float meta_font_size = 12;
  friend bool operator==(const TarnixTokens&, const TarnixTokens&) = default;
};

struct FileBrowserTokens {
  float menu_width = 1180;
  float menu_height = 784;
  float min_panel_width = 440;
  float panel_header_height = 32;
  float width = 940;
  float height = 620;
  float min_width = 640;
  float min_height = 440;
  float caption_height = 39;
  float navigation_height = 57;
  float footer_height = 31;
  float row_height = 39;
  float sidebar_width = 168;
  float narrow_sidebar_width = 140;
  float narrow_breakpoint = 760;
  friend bool operator==(const FileBrowserTokens&, const FileBrowserTokens&) = default;
};

struct SettingsTokens {
  float width = 780;
  float height = 580;
  float min_width = 560;
  float min_height = 420;
  float sidebar_width = 146;
  float sidebar_item_height = 38;
  float sidebar_padding = 8;
  float content_padding_x = 22;
  float content_padding_y = 20;
  float page_title_font_size = 24;
  float group_title_font_size = 13;
  float description_font_size = 12;
  float card_radius = 10;
  float row_padding_x = 14;
  float row_padding_y = 12;
  float row_gap = 18;
  float control_height = 32;
  float control_width = 260;
  float chip_height = 32;
  float chip_padding_x = 10;
  float switch_width = 36;
  float switch_height = 20;
  float panel_width = 320;
  friend bool operator==(const SettingsTokens&, const SettingsTokens&) = default;
};

struct ListSettingsPopoverTokens {
  float width = 336;
  float height = 376;
  float inset = 12;
  float anchor_gap = 8;
  float radius = 10;
  float body_padding_x = 16;
  float body_padding_top = 12;
  float body_padding_bottom = 8;
  float tab_height = 40;
  float footer_height = 44;
  float row_height = 36;
  float font_size = 12;
  float preset_height = 62;
  float switch_width = 30;
  float switch_height = 18;
  float number_height = 28;
  float choice_height = 31;
  float control_gap = 8;
  friend bool operator==(const ListSettingsPopoverTokens&, const ListSettingsPopoverTokens&) = default;
};

// One colour set: 20 "#RRGGBB" texts. Equal only when every text is equal
// byte for byte (no case folding, no colour parsing).
struct ThemeTokens {
  std::string background;
  std::string surface;
  std::string secondary;
  std::string tertiary;
  std::string text;
  std::string text_secondary;
  std::string text_muted;
  std::string border;
  std::string border_secondary;
  std::string accent;
  std::string pin;
  std::string selected;
  std::string hover;
  std::string tab_active;
  std::string search_background;
  std::string title_active;
  std::string scrollbar_thumb;
  std::string error;
  std::string neutral_active;
  std::string warning;
  friend bool operator==(const ThemeTokens&, const ThemeTokens&) = default;
};

struct ThemeVariants {
  ThemeTokens light;
  ThemeTokens dark;
  friend bool operator==(const ThemeVariants&, const ThemeVariants&) = default;
};

struct ScrollbarTokens {
  float hit_width = 12;
  float thumb_width = 4;
  float thumb_expanded_width = 8;
  float thumb_inset_right = 3;
  float min_thumb = 24;
  float idle_hide_ms = 900;
  float fade_in_ms = 90;
  float fade_out_ms = 240;
  float thumb_alpha = 0.3f;
  float thumb_hover_alpha = 0.45f;
  float thumb_drag_alpha = 0.58f;
  float track_alpha = 0.06f;
  friend bool operator==(const ScrollbarTokens&, const ScrollbarTokens&) = default;
};

struct DesignTokens {
  std::uint32_t schema_version = 1;
  WindowTokens window;
  TypographyTokens typography;
  LayoutTokens layout;
  TitlebarSearchTokens titlebar_search;
  KeyboardPasteIndexTokens keyboard_paste_index;
  TarnixTokens tarnix_proposal;
  FileBrowserTokens file_browser_proposal;
  SettingsTokens settings;
  ListSettingsPopoverTokens list_settings_popover;
  ThemeVariants themes;
  std::map<std::string, std::string> icons;  // icon role key -> built-in asset file name
  ScrollbarTokens scrollbar;
  friend bool operator==(const DesignTokens&, const DesignTokens&) = default;
};

// The design-token document built into the program (JSON, CR LF line ends).
std::string_view builtin_design_tokens_document();

// Reads and validates a design-token document. Reading faults come back
// as "Invalid clipboard design tokens: " and the reader's description with
// its line and column; validation faults as their own message.
Result<DesignTokens> parse_design_tokens(std::string_view text);

// Readers of single sections (the `layout` member and its neighbours);
// errors carry the reader's line and column.
Result<LayoutTokens> read_layout_tokens(std::string_view json);
Result<ScrollbarTokens> read_scrollbar_tokens(std::string_view json);
Result<ThemeVariants> read_theme_variants(std::string_view json);

// The layout as a JSON object of its 64 members in declared order (floats in
// their shortest round-trip form with a fraction, 36 as 36.0; a value that
// is not finite as null).
json::Value layout_tokens_to_json(const LayoutTokens& layout);
// Every layout value a finite number not below zero.
Status check_layout_tokens(const LayoutTokens& layout);

// The colour set a view draws with.
const ThemeTokens& effective_theme(const DesignTokens& tokens, bool dark);

// Whether a view holding (held, held_dark) must render again when handed
// (next, next_dark): only the flag and the effective colour set count.
bool appearance_changed(const DesignTokens& held, bool held_dark, const DesignTokens& next, bool next_dark);

}  // namespace vantrell::ui
