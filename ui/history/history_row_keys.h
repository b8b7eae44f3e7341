#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/history/list_page.h"

// The keys a reload compares rows by.
namespace vantrell::ui {

// One key per row: the id and the BLAKE3 digest of the row's item as JSON
// ({"item": …}), so a row whose content changed under the same id counts
// as a new row.
std::vector<std::string> history_row_keys(std::span<const PreviewListRow> rows);
std::vector<std::string> row_ids(std::span<const PreviewListRow> rows);

}  // namespace vantrell::ui
