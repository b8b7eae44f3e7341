#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The entries a caller gives a context menu, the rows the popup draws from
// them, and the arithmetic size estimate that sizes the window before its
// first frame.
namespace vantrell::ui {

struct MenuItem {
  std::string label;
  std::string id;  // what the action handler receives
  bool danger = false;
  // Consecutive compact items gather into chips or tiles.
  bool compact = false;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};
struct MenuSeparator {
  friend bool operator==(const MenuSeparator&, const MenuSeparator&) = default;
};
struct MenuHeader {
  std::string text;
  friend bool operator==(const MenuHeader&, const MenuHeader&) = default;
};
using ContextMenuEntry = std::variant<MenuItem, MenuSeparator, MenuHeader>;

// Two or more compact items: wrapped chips, or a grid of tiles.
struct MenuGroupRow {
  std::vector<MenuItem> items;
  bool chips = true;
  friend bool operator==(const MenuGroupRow&, const MenuGroupRow&) = default;
};
using ContextMenuRow = std::variant<MenuGroupRow, MenuItem, MenuSeparator, MenuHeader>;

std::vector<ContextMenuRow> build_context_menu_rows(const std::vector<ContextMenuEntry>& entries);

// Characters counted as Unicode scalar values.
std::size_t scalar_count(std::string_view text);

inline constexpr float kMenuMinWidth = 312;
inline constexpr float kMenuMaxWidth = 420;
inline constexpr float kMenuMinHeight = 72;

struct MenuCardSize {
  float width = kMenuMinWidth;
  float height = kMenuMinHeight;
};
MenuCardSize estimate_context_menu_size(const std::vector<ContextMenuRow>& rows);

// Widths and columns shared by the estimate and the drawing.
float menu_chip_width(const MenuItem& item, float content_width);
std::size_t menu_tile_columns(std::size_t count);
// Chips laid greedily in lines 4 apart: the item indexes of each line.
std::vector<std::vector<std::size_t>> menu_chip_lines(const std::vector<MenuItem>& items, float content_width);

// The icon name of an entry id, or none.
std::optional<std::string> entry_icon_name(const MenuItem& item);
bool label_means_unpin(std::string_view label);
// The short label a tile shows (the item's own label for most ids).
std::string menu_tile_label(const MenuItem& item);

}  // namespace vantrell::ui
