#pragma once

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/records/favor_record.h"
#include "core/sqlite/sqlite_connection.h"

namespace vantrell {

// The column list of every favourite read, followed by the revision column.
inline constexpr std::string_view kFavorColumnsSql =
    "SELECT id, parent_id, is_folder, name, kind, body_text, file_paths, image_path, children, create_time, "
    "source_clip_id, html_data, html_source_url, qq_rich_text, update_time, source_process, sub_index, icon, "
    "execute_param, ";

// One favourite read with kFavorColumnsSql (20 columns). Strict about column
// types (a wrong one is that column's conversion error), lenient about
// damaged content: a broken JSON list is empty, an unknown kind is plain
// text, an unusable creation time is now (read once from `clock`), a missing
// or unusable update time is the creation time.
Result<FavorRecord> read_favor_row(const SqlStatement& row, const Clock& clock);

}  // namespace vantrell
