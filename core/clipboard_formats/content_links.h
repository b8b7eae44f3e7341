#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clipboard_formats/link_recognisers.h"

// The links and file paths of a text, for rendering, hover previews and the
// web-link test of the category tabs: lines are scanned one by one, Markdown
// inline links and emphasis markers are understood, and the recognisers'
// results become one ordered list without overlaps.
namespace vantrell {

// Every link of the text, sorted by start, none overlapping another (a link
// found again inside a longer one is reported once).
std::vector<ContentLink> scan_content_links(std::string_view text);

// Whether the text holds at least one web link (file paths do not count).
bool text_has_web_link(std::string_view text);

// UTF-16 ranges (start, end) of the text as byte ranges: clamped, widened
// to whole characters, sorted, and merged where they touch or overlap.
std::vector<std::pair<std::size_t, std::size_t>> utf16_ranges_to_byte_ranges(
    std::string_view text, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges);

// One line: Markdown inline links contribute at most their destination's
// web link; the text between them goes through `split_emphasis_markers`.
void scan_markdown_links(std::string_view line, std::size_t base, std::vector<ContentLink>& out);

// One gap between Markdown links: paired "**", "__" and "~~" markers are cut
// out and every piece between them is scanned on its own.
void split_emphasis_markers(std::string_view gap, std::size_t base, std::vector<ContentLink>& out);

}  // namespace vantrell
