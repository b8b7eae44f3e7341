#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// List operations of the reopen history that compare folders by their path
// keys (reopen_path_key.h); blank texts never take part.
namespace vantrell {

// The non-blank `paths` whose keys none of the non-blank `others` has, in
// order and in their own spelling; repeats within `paths` all stay.
std::vector<std::string> paths_not_in(const std::vector<std::string>& paths, const std::vector<std::string>& others);
// The same, stopping after `limit` results.
std::vector<std::string> filter_excluded_paths(const std::vector<std::string>& paths,
                                               const std::vector<std::string>& others, std::size_t limit);
// The first non-blank history path that is not open now: the most recently
// closed folder to reopen.
std::optional<std::string> first_unopened_path(const std::vector<std::string>& history,
                                               const std::vector<std::string>& open);

}  // namespace vantrell
