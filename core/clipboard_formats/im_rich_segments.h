#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard_formats/im_rich_document.h"
#include "core/json/json_value.h"

// Instant-messaging rich-edit documents as a flat list of displayable
// pieces: for list previews, plain text, the list items' JSON, and for
// building a document back from pieces.
namespace vantrell {

// One displayable piece: image and file pieces carry a path and no text,
// text and placeholder pieces a text and no path.
struct RichEditSegment {
  std::string text;
  std::string path;
  RichEditNodeKind kind = RichEditNodeKind::Text;
  friend bool operator==(const RichEditSegment&, const RichEditSegment&) = default;
};

// Preview lines hold at most this many segments.
inline constexpr std::size_t kRichEditPreviewSegments = 12;

// One segment per text, placeholder, image and file node, in order (other
// nodes are left out); empty when the text does not parse.
std::vector<RichEditSegment> rich_edit_segments(std::string_view text, ImRichOrigin hint);

// The first twelve segments.
std::vector<RichEditSegment> preview_lines_from_segments(const std::vector<RichEditSegment>& segments);

// The non-blank image paths in order, without repeats that differ only in
// ASCII letter case (the first spelling is kept).
std::vector<std::string> rich_edit_image_paths(const std::vector<RichEditSegment>& segments);

// {"kind": "text"|"image"|"file"|"placeholder", "text": .. or null, "path": .. or null}
json::Value rich_edit_segment_to_value(const RichEditSegment& segment);

// The segments concatenated; an image reads as "[图片]", a file as "[文件]".
std::string rich_edit_segments_plain_text(const std::vector<RichEditSegment>& segments);

// One EditElement of `origin`'s family for a segment, never self-closing.
std::string rich_edit_element_xml(const RichEditSegment& segment, ImRichOrigin origin);

// A whole document of `origin`'s family (Unknown and Qq give the QQ family,
// WeChat and WeWork the WeChat family) holding one element per segment.
std::string build_rich_edit_from_segments(const std::vector<RichEditSegment>& segments, ImRichOrigin origin);

}  // namespace vantrell
