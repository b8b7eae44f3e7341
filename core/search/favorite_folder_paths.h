#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/records/favor_record.h"

// The folder path shown beside a favourite in the launcher box: the names of
// the folders through which a breadth-first walk from the root folders (in
// the user's order) first reaches it, joined by " / ".
namespace vantrell::search {

// Paths keep only their first 512 characters.
inline constexpr std::size_t kFavoritePathMaxChars = 512;

// Every row's id maps to its path; favourites that no walk from a root
// reaches map to the empty text. `rows` are in the search's order (update
// time newest first, then sub-index, then id).
std::unordered_map<std::string, std::string> build_favorite_folder_paths(std::span<const FavorRecord> rows,
                                                                         std::span<const std::string> root_order);

}  // namespace vantrell::search
