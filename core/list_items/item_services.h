#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/clip_item_detail.h"

namespace vantrell::platform {
class FileSystem;
}

// What the list items and details need from outside the records: the file
// system (image sizes, folder checks), the search matcher (hit ranges and
// file filtering) and the reader of instant-messaging rich-edit documents.
// The host fills it once from those services. A member left empty counts as
// a service that finds nothing: no file, no hit, no match, no segment.
namespace vantrell {

// Rich-edit flavours: 1 QQ, 2 WeChat, 3 the wxwork program; 0 undecided.
inline constexpr int kImFlavorUnknown = 0;
inline constexpr int kImFlavorQq = 1;
inline constexpr int kImFlavorWeChat = 2;
inline constexpr int kImFlavorWeWork = 3;

struct ItemServices {
  platform::FileSystem* fs = nullptr;

  // Hit ranges of the query in the text, in UTF-16 code units; nothing when
  // either is blank or the query does not match.
  std::function<std::optional<std::vector<HighlightHitRangeDto>>(std::string_view text, std::string_view query)>
      highlight_hit_ranges;
  // Whether one of the non-blank texts matches every term of the query (true
  // for a blank query).
  std::function<bool(std::string_view query, const std::vector<std::string>& texts)> text_matches_query;

  // The flavour a source program implies (0 for other programs).
  std::function<int(std::string_view process_name)> im_flavor_from_process_name;
  // The flavour a rich-edit text shows (0 when undecided or unreadable).
  std::function<int(std::string_view rich_text)> detect_rich_edit_flavor;
  // The part of the text that holds the rich-edit XML envelope.
  std::function<std::optional<std::string_view>(std::string_view rich_text)> find_rich_edit_envelope;
  // The segments of a rich-edit text in document order, each as its
  // {kind, text, path} object ("text" and "placeholder" with a text, "image"
  // and "file" with a path, the other member null); none when unreadable.
  std::function<std::vector<json::Value>(std::string_view rich_text, int flavor)> rich_edit_segments;
};

}  // namespace vantrell
