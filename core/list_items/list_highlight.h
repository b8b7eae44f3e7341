#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_items/item_services.h"
#include "core/records/clip_item_detail.h"
#include "core/records/clip_record.h"

// Where a history search hit a list row. The row's own display text is tried
// first; when the query does not hit it, the record's other texts are tried
// in a fixed order. Long texts are cut to an excerpt of about 200 UTF-16 code
// units around the hits, with "..." where text was left out; the hits are
// always searched again in the text returned, so they are positions in it.
namespace vantrell {

struct HighlightedText {
  std::string text;
  std::vector<HighlightHitRangeDto> hits;  // UTF-16 code units of `text`
  friend bool operator==(const HighlightedText&, const HighlightedText&) = default;
};

// Without a (non-blank) query, or when nothing hits, the display text as it
// is with no hits.
HighlightedText highlight_list_item(const ClipRecord& record, std::string_view display_text,
                                    std::optional<std::string_view> query, const ItemServices& services);

// The text with its white space runs made single spaces (and trimmed), cut
// to an excerpt around the hits when longer than 200 units.
HighlightedText highlight_text_excerpt(std::string_view text, std::string_view query, const ItemServices& services);

// The text with the hits of the query that lie inside it.
HighlightedText validated_hit_ranges(std::string_view text, std::string_view query, const ItemServices& services);

}  // namespace vantrell
