#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records/clip_filter_item.h"

// The record test behind a category tab or a page query's type.
namespace vantrell {

// The type a page query filters by: the filter item's type word, else its
// bits, else the request's own type (untrimmed), else nothing.
std::optional<std::string> effective_filter_type(const std::optional<std::string>& request_type,
                                                 const std::optional<ClipFilterItemDto>& filter_item);

// Whether a record of `kind` (the ClipKind number, 0 to 9) is selected by
// `type`. `text` is the tested text (body, or title on the second try); the
// link types ask whether it holds a web link. Unknown words select
// everything.
bool record_matches_filter_type(int kind, bool pinned, std::optional<std::string_view> text, std::string_view type);

// Whether a record that fails on its body must be tested again on its title
// (and a partial page query must read both columns).
bool filter_type_selects_links(std::string_view type);

}  // namespace vantrell
