#include "core/search/item_matcher.h"

#include "core/search/clip_fuzzy.h"
#include "core/search/hit_ranges.h"

namespace vantrell::search {

void install_item_matcher(ItemServices& services) {
  services.highlight_hit_ranges = [](std::string_view text, std::string_view query) {
    return fuzzy_hit_ranges(text, query);
  };
  services.text_matches_query = [](std::string_view query, const std::vector<std::string>& texts) {
    return text_matches_query(query, texts);
  };
}

}  // namespace vantrell::search
