#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_items/item_services.h"
#include "core/json/json_value.h"

// The instant-messaging rich content of a history item or favourite: which
// messenger it came from and its segments.
namespace vantrell {

// Segments a preview shows, and image paths a list item lists.
inline constexpr std::size_t kPreviewSegments = 12;
inline constexpr std::size_t kListedImagePaths = 4;

struct ImRichContent {
  int flavor = kImFlavorQq;
  std::vector<json::Value> segments;  // every segment, {kind, text, path}
};

// The flavour by the source program, else by the content, else WeChat for an
// envelope that begins with "<WeChatRichEditFormat", else QQ; and the
// segments read with it.
ImRichContent read_im_rich_content(std::string_view process_name, std::string_view rich_text,
                                   const ItemServices& services);

// "qq", "wechat" or "wework".
std::string_view im_flavor_origin_name(int flavor);

// The distinct non-blank paths of the image segments (compared ignoring
// ASCII case), in order of first appearance.
std::vector<std::string> segment_value_image_paths(const std::vector<json::Value>& segments);

struct ImRichFields {
  std::optional<std::string> origin;
  std::vector<json::Value> segments;
};

// Nothing for an item that is not a rich item, has no rich text, or (with
// `blank_check`) a blank one; `preview` keeps the first 12 segments.
ImRichFields im_rich_fields(bool is_rich_item, std::string_view process_name,
                            const std::optional<std::string>& rich_text, bool preview, bool blank_check,
                            const ItemServices& services);

}  // namespace vantrell
