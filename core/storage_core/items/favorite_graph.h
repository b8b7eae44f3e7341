#pragma once

#include "core/sqlite/sqlite_connection.h"
#include "core/storage_core/items/item_row.h"

// The favourites tree of the newer layout is spread over its rows: a row may
// name its owning folder, a folder lists its children. After writes that
// change these references one row at a time, the rows together must still
// describe a tree of folders.
namespace vantrell {

// Every owner exists and is a folder; every child list names existing rows,
// each once and never the row itself; owner and child references together
// hold no cycle. Reads through the caller's connection, so it sees the
// caller's uncommitted changes; changes nothing.
Result<void> validate_favorite_graph(SqlConnection& connection);

}  // namespace vantrell
