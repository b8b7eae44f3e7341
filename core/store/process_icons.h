#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/store/history_store.h"

// Where the executable of each source program lives, so that its icon can be
// shown after the program has exited.
namespace vantrell {

// The remembered executable of a program (by its normalised name) while that
// file still exists; nothing otherwise.
Result<std::optional<std::string>> process_icon_path(HistoryStore& store, std::string_view process_name);
// Remembers the executable of a program. A blank name or a path that names no
// existing file is ignored. The same path in another letter case only
// refreshes the time it was last seen.
Status remember_process_icon_path(HistoryStore& store, std::string_view process_name, std::string_view exe_path);

}  // namespace vantrell
