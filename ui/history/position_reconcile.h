#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/history/list_page.h"

// Carrying the user's place over from one list of rows to the next by item
// id: the scroll anchor and the selected row. Both prefer the same item,
// then the nearest surviving item after it, then the nearest before it.
namespace vantrell::ui {

struct ScrollAnchor {
  std::size_t row = 0;
  float offset = 0;
  friend bool operator==(const ScrollAnchor&, const ScrollAnchor&) = default;
};

ScrollAnchor reconcile_scroll_anchor(std::span<const std::string> old_ids, std::span<const std::string> new_ids,
                                     std::size_t row, float offset);
std::optional<std::size_t> reconcile_selection(std::span<const std::string> old_ids,
                                               std::span<const std::string> new_ids, const std::string& selected);

// One key per row: the id and the BLAKE3 digest of the row's item as JSON
// ({"item": …}), so a row whose content changed under the same id counts
// as a new row.
std::vector<std::string> history_row_keys(std::span<const PreviewListRow> rows);
std::vector<std::string> row_ids(std::span<const PreviewListRow> rows);

}  // namespace vantrell::ui
