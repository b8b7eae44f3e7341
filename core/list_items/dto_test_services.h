#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "core/list_items/item_services.h"
#include "core/json/json_value.h"

// Stand-ins for the search matcher and the rich-edit reader, simple enough to
// reason about in a test:
// - the matcher hits every occurrence of the trimmed query (case-sensitive),
//   in UTF-16 code units, and counts its calls;
// - a rich-edit text is "<WeChatRichEditFormat>" or "<QQ>" followed by
//   segments separated by "|", each "t:text", "p:text", "i:path" or "f:path".
namespace vantrell::testing {

struct DtoTestServices {
  int matcher_calls = 0;
  std::vector<std::string> matched_texts;
  ItemServices services;

  DtoTestServices() {
    services.highlight_hit_ranges = [this](std::string_view text,
                                           std::string_view query) -> std::optional<std::vector<HighlightHitRangeDto>> {
      ++matcher_calls;
      matched_texts.emplace_back(text);
      if (text::is_blank(text) || text::is_blank(query)) return std::nullopt;
      const std::u16string haystack = text::utf8_to_utf16(text);
      const std::u16string needle = text::utf8_to_utf16(text::trim(query));
      std::vector<HighlightHitRangeDto> hits;
      for (std::size_t at = haystack.find(needle); at != std::u16string::npos; at = haystack.find(needle, at + 1)) {
        hits.push_back({static_cast<std::int32_t>(at), static_cast<std::int32_t>(at + needle.size())});
      }
      if (hits.empty()) return std::nullopt;
      return hits;
    };
    services.text_matches_query = [](std::string_view query, const std::vector<std::string>& texts) {
      if (text::is_blank(query)) return true;
      for (const std::string& t : texts) {
        if (!text::is_blank(t) && t.find(text::trim(query)) != std::string::npos) return true;
      }
      return false;
    };
    services.im_flavor_from_process_name = [](std::string_view name) {
      std::string base = text::ascii_lower(name.substr(name.find_last_of("\\/") + 1));
      if (base.ends_with(".exe")) base.resize(base.size() - 4);
      if (base == "qq" || base == "tim") return kImFlavorQq;
      if (base == "wechat" || base == "weixin") return kImFlavorWeChat;
      if (base == "wxwork") return kImFlavorWeWork;
      return kImFlavorUnknown;
    };
    services.detect_rich_edit_flavor = [](std::string_view rich) {
      return rich.starts_with("<QQ>") ? kImFlavorQq : kImFlavorUnknown;
    };
    services.find_rich_edit_envelope = [](std::string_view rich) -> std::optional<std::string_view> {
      if (!rich.starts_with("<")) return std::nullopt;
      return rich.substr(0, rich.find('>') + 1);
    };
    services.rich_edit_segments = [](std::string_view rich, int) {
      std::vector<json::Value> segments;
      const std::size_t start = rich.find('>');
      if (start == std::string_view::npos) return segments;
      std::string_view rest = rich.substr(start + 1);
      while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string_view part = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        if (part.size() < 2 || part[1] != ':') continue;
        const std::string_view body = part.substr(2);
        json::Object segment;
        const bool is_path = part[0] == 'i' || part[0] == 'f';
        segment.push_back("kind", json::Value(part[0] == 't'   ? "text"
                                              : part[0] == 'p' ? "placeholder"
                                              : part[0] == 'i' ? "image"
                                                               : "file"));
        segment.push_back("text", is_path ? json::Value() : json::Value(body));
        segment.push_back("path", is_path ? json::Value(body) : json::Value());
        segments.push_back(json::Value(std::move(segment)));
      }
      return segments;
    };
  }
};

}  // namespace vantrell::testing
