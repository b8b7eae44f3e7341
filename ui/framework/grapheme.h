#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Extended grapheme clusters (Unicode Annex 29) of UTF-8 text, by byte
// offset: what the caret steps over in one move.
namespace vantrell::ui {

// The starts of the clusters, then the text length (just 0 for "").
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// The largest cluster start below `offset`; 0 when there is none.
std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset);
// The smallest cluster start above `offset`; the text length when there is
// none.
std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset);

}  // namespace vantrell::ui
