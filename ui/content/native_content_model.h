#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/clipboard_formats/link_recognisers.h"
#include "core/json/json_value.h"
#include "core/records/clip_list_item.h"

// What a row draws for an item's text: the text with its links and merged
// search highlights, the stretches they decorate, the row's secondary line
// and the preview lines of instant-messaging rich content. Pure functions.
namespace vantrell::ui {

struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

struct ContentText {
  std::string text;
  std::vector<ContentLink> links;
  std::vector<ByteRange> highlights;
};

struct ContentSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool is_link = false;
  bool is_highlight = false;
  friend bool operator==(const ContentSpan&, const ContentSpan&) = default;
};

struct TextLine {
  std::string text;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};
struct ImageLine {
  std::optional<std::string> path;
  friend bool operator==(const ImageLine&, const ImageLine&) = default;
};
struct FileLine {
  std::string name;
  std::string path;
  friend bool operator==(const FileLine&, const FileLine&) = default;
};
struct PlaceholderLine {
  std::string text;
  friend bool operator==(const PlaceholderLine&, const PlaceholderLine&) = default;
};
using ContentLine = std::variant<TextLine, ImageLine, FileLine, PlaceholderLine>;

// Hit ranges are UTF-16 (start, end) pairs.
ContentText make_content_text(std::string_view text, const std::vector<std::pair<std::int32_t, std::int32_t>>& hits);
// The stretches that are a link, a highlight or both, in text order.
std::vector<ContentSpan> content_spans(const ContentText& content);
// Spaces shrink to one, spaces around line breaks go, CR LF becomes LF, and
// both ends are trimmed.
std::string normalize_content_whitespace(std::string_view text);
// Each run of tab, LF, FF, CR and space becomes one space; nothing trimmed.
std::string collapse_ascii_whitespace(std::string_view text);
// The line under a history row's main line, when it says something else.
std::optional<ContentText> history_row_secondary_text(const ClipboardItemDto& item, bool suppress);

std::vector<std::pair<std::size_t, ContentLine>> rich_segment_lines(const std::vector<json::Value>& segments);
std::vector<ContentLine> collect_content_lines(const std::vector<json::Value>& segments);
std::vector<std::size_t> content_line_indices(const std::vector<json::Value>& segments);
bool is_local_image_path(std::string_view text);

}  // namespace vantrell::ui
