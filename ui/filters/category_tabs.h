#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

// The history window's categories: the eight category kinds, the tabs built
// from the configured filter records (or the default ones), and the
// parameters of a history page request for the selected tab. Pure
// functions; the UI thread calls them.
namespace vantrell::ui {

struct BilingualText {
  std::string_view chinese;
  std::string_view english;
};

struct CategoryKind {
  std::string_view key;
  BilingualText picker_label;
  std::int32_t bits = 1;
  BilingualText default_name;
};

// The eight kinds in their fixed order (the index other operations use).
const std::vector<CategoryKind>& category_kinds();

// The kind of a type text (trimmed, ASCII lower case) or, when no key
// matches, of the exact bits; "all" otherwise.
const CategoryKind& resolve_category_kind(std::string_view type, std::int64_t bits);
std::size_t category_kind_index(std::string_view type, std::int64_t bits);
// The picker label in the current UI language.
std::string_view category_kind_label(std::string_view type, std::int64_t bits);

// Label index 0-7: the kind's default name; 8 "Pinned"; 9 the custom text.
// Language 0 follows the current UI language; then 2 is English, anything
// else Chinese.
std::string category_tab_label(std::size_t label_index, std::string_view custom, std::uint8_t language);
std::string_view category_tab_icon(std::string_view type, std::int64_t bits);
// The list type of the built-in preview fixture for a query type.
std::string_view preview_fixture_type(std::string_view type);

struct CategoryTab {
  std::string id;
  std::string label;
  std::string kind;
  json::Value filter;
  std::string_view icon;
  friend bool operator==(const CategoryTab&, const CategoryTab&) = default;
};

// `items`: the answer of "clip.filters.get" (any other value: not read yet).
std::vector<CategoryTab> build_category_tabs(const json::Value& items, bool pinned_apart, std::uint8_t language);

struct TimeFilterState {
  std::int32_t sort_type = 0;
  std::int32_t usage_filter = 0;
  std::int32_t create_time_filter = 0;
  std::string create_time_filter_start;
  std::string create_time_filter_end;
  std::string create_time_filter_date;
  friend bool operator==(const TimeFilterState&, const TimeFilterState&) = default;
};

// The filter part of every history query.
struct ClipListQuery {
  std::string type = "all";
  std::optional<json::Value> filter_item;
  std::optional<json::Value> process_filter;
  TimeFilterState time;
  friend bool operator==(const ClipListQuery&, const ClipListQuery&) = default;
};

ClipListQuery history_query_for_tab(const CategoryTab& tab, const TimeFilterState& time);

// The parameters of one "clip.items.search" request, keys in request order.
json::Value build_history_list_params(const ClipListQuery& query, std::string_view search_text, std::uint64_t skip,
                                      std::uint64_t take, std::string_view session_id);

}  // namespace vantrell::ui
