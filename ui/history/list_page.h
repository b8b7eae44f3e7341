#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/records/clip_list_item.h"
#include "ui/filters/category_tabs.h"

// One page of the history list as the history window holds it: the host's
// answer to "clip.items.search" with each item's shown text and, for images,
// what the list knows of the picture before it is decoded.
namespace vantrell::ui {

struct PreviewThumbnail {
  std::string asset;  // the image file's path (a relative asset name in the design preview)
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string label;
  std::string source_version;
  friend bool operator==(const PreviewThumbnail&, const PreviewThumbnail&) = default;
};

struct PreviewListRow {
  ClipboardItemDto item;
  std::string preview_text;
  std::optional<PreviewThumbnail> thumbnail;
  friend bool operator==(const PreviewListRow&, const PreviewListRow&) = default;
};

// The loaded rows and the paging state of the last applied first page.
struct ListResponse {
  std::vector<PreviewListRow> items;
  std::uint64_t total = 0;
  std::uint64_t skip = 0;
  std::uint64_t take = 100;
  std::uint64_t next_skip = 0;
  bool has_more = false;
};

// What a history query filters by (the query text aside).
using HistoryListFilter = ClipListQuery;

// The query text with the filters: two searches with equal keys repeat the
// same query.
struct HistoryQueryKey {
  std::string query;
  HistoryListFilter filter;
  friend bool operator==(const HistoryQueryKey&, const HistoryQueryKey&) = default;
};

// Reads the host's page (the six keys, or an array of six values; other
// keys ignored). The text shown for an item is its highlighted text when
// the trimmed query is not empty and a highlight exists, else its display
// text.
Result<ListResponse> list_response_from_value(const json::Value& value, std::string_view query);

std::string preview_text_for(const ClipboardItemDto& item, std::string_view query);

}  // namespace vantrell::ui
