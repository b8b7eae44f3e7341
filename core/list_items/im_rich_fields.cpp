#include "core/list_items/im_rich_fields.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell {

namespace {

constexpr std::string_view kWeChatEnvelopeStart = "<WeChatRichEditFormat";

int content_flavor(std::string_view rich_text, const ItemServices& services) {
  if (services.detect_rich_edit_flavor) {
    if (int flavor = services.detect_rich_edit_flavor(rich_text); flavor != kImFlavorUnknown) return flavor;
  }
  std::optional<std::string_view> envelope;
  if (services.find_rich_edit_envelope) envelope = services.find_rich_edit_envelope(rich_text);
  return envelope && envelope->starts_with(kWeChatEnvelopeStart) ? kImFlavorWeChat : kImFlavorQq;
}

}  // namespace

ImRichContent read_im_rich_content(std::string_view process_name, std::string_view rich_text,
                                   const ItemServices& services) {
  ImRichContent content;
  content.flavor =
      services.im_flavor_from_process_name ? services.im_flavor_from_process_name(process_name) : kImFlavorUnknown;
  if (content.flavor == kImFlavorUnknown) content.flavor = content_flavor(rich_text, services);
  if (services.rich_edit_segments) content.segments = services.rich_edit_segments(rich_text, content.flavor);
  return content;
}

std::string_view im_flavor_origin_name(int flavor) {
  switch (flavor) {
    case kImFlavorWeChat:
      return "wechat";
    case kImFlavorWeWork:
      return "wework";
    default:
      return "qq";
  }
}

std::vector<std::string> segment_value_image_paths(const std::vector<json::Value>& segments) {
  std::vector<std::string> paths;
  std::vector<std::string> folded;
  for (const json::Value& segment : segments) {
    const json::Value* kind = segment.find("kind");
    const json::Value* path = segment.find("path");
    if (kind == nullptr || path == nullptr || kind->as_string() == nullptr || path->as_string() == nullptr) continue;
    if (*kind->as_string() != "image" || text::is_blank(*path->as_string())) continue;
    std::string key = text::ascii_lower(*path->as_string());
    if (std::find(folded.begin(), folded.end(), key) != folded.end()) continue;
    folded.push_back(std::move(key));
    paths.push_back(*path->as_string());
  }
  return paths;
}

ImRichFields im_rich_fields(bool is_rich_item, std::string_view process_name,
                            const std::optional<std::string>& rich_text, bool preview, bool blank_check,
                            const ItemServices& services) {
  if (!is_rich_item || !rich_text || (blank_check && text::is_blank(*rich_text))) return {};
  ImRichContent content = read_im_rich_content(process_name, *rich_text, services);
  if (preview && content.segments.size() > kPreviewSegments) content.segments.resize(kPreviewSegments);
  return ImRichFields{std::string(im_flavor_origin_name(content.flavor)), std::move(content.segments)};
}

}  // namespace vantrell
