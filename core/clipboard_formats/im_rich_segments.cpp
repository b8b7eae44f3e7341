#include "core/clipboard_formats/im_rich_segments.h"

#include <set>

#include "core/base/text.h"
#include "core/clipboard_formats/im_rich_edit.h"

namespace vantrell {

namespace {

bool wechat_family(ImRichOrigin origin) { return origin == ImRichOrigin::WeChat || origin == ImRichOrigin::WeWork; }

int element_type_code(RichEditNodeKind kind, bool wechat) {
  switch (kind) {
    case RichEditNodeKind::Image: return wechat ? 1 : 3;
    case RichEditNodeKind::File: return wechat ? 3 : 4;
    default: return 0;
  }
}

}  // namespace

std::vector<RichEditSegment> rich_edit_segments(std::string_view text, ImRichOrigin hint) {
  auto document = parse_rich_edit_document(text, hint);
  if (!document) return {};
  std::vector<RichEditSegment> segments;
  for (const RichEditNode& node : document->nodes) {
    switch (node.kind) {
      case RichEditNodeKind::Text:
      case RichEditNodeKind::Placeholder: segments.push_back({node.text, "", node.kind}); break;
      case RichEditNodeKind::Image:
      case RichEditNodeKind::File: segments.push_back({"", node.path, node.kind}); break;
      case RichEditNodeKind::Other: break;
    }
  }
  return segments;
}

std::vector<RichEditSegment> preview_lines_from_segments(const std::vector<RichEditSegment>& segments) {
  const std::size_t n = std::min(segments.size(), kRichEditPreviewSegments);
  return {segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<std::string> rich_edit_image_paths(const std::vector<RichEditSegment>& segments) {
  std::vector<std::string> paths;
  std::set<std::string, std::less<>> seen;
  for (const RichEditSegment& segment : segments) {
    if (segment.kind != RichEditNodeKind::Image || text::trim(segment.path).empty()) continue;
    if (seen.insert(text::ascii_lower(segment.path)).second) paths.push_back(segment.path);
  }
  return paths;
}

json::Value rich_edit_segment_to_value(const RichEditSegment& segment) {
  const bool has_path = segment.kind == RichEditNodeKind::Image || segment.kind == RichEditNodeKind::File;
  const char* kind = "text";
  if (segment.kind == RichEditNodeKind::Image) kind = "image";
  if (segment.kind == RichEditNodeKind::File) kind = "file";
  if (segment.kind == RichEditNodeKind::Placeholder) kind = "placeholder";
  json::Object o;
  o.push_back("kind", kind);
  o.push_back("text", has_path ? json::Value() : json::Value(segment.text));
  o.push_back("path", has_path ? json::Value(segment.path) : json::Value());
  return o;
}

std::string rich_edit_segments_plain_text(const std::vector<RichEditSegment>& segments) {
  std::string out;
  for (const RichEditSegment& segment : segments) {
    if (segment.kind == RichEditNodeKind::Image)
      out += "[图片]";
    else if (segment.kind == RichEditNodeKind::File)
      out += "[文件]";
    else
      out += segment.text;
  }
  return out;
}

std::string rich_edit_element_xml(const RichEditSegment& segment, ImRichOrigin origin) {
  std::string out = "<EditElement type=\"" + std::to_string(element_type_code(segment.kind, wechat_family(origin))) + "\"";
  if (!segment.path.empty()) out += " filepath=\"" + text::escape_xml_text(segment.path) + "\"";
  out += ">";
  if (!segment.text.empty()) out += rich_edit_text_span_xml(segment.text, true);
  out += "</EditElement>";
  return out;
}

std::string build_rich_edit_from_segments(const std::vector<RichEditSegment>& segments, ImRichOrigin origin) {
  const std::string_view envelope = wechat_family(origin) ? "WeChatRichEditFormat" : "QQRichEditFormat";
  std::string out = "<";
  out.append(envelope).append(">");
  for (const RichEditSegment& segment : segments) out += rich_edit_element_xml(segment, origin);
  out.append("</").append(envelope).append(">");
  return out;
}

}  // namespace vantrell
