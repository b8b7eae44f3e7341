#include "core/capture/item_rich_edit_reader.h"

#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/search/item_matcher.h"

namespace vantrell {

void install_rich_edit_reader(ItemServices& services) {
  services.im_flavor_from_process_name = [](std::string_view process_name) {
    return static_cast<int>(im_rich_origin_from_process(process_name));
  };
  services.detect_rich_edit_flavor = [](std::string_view rich_text) {
    return static_cast<int>(detect_rich_edit_flavor(rich_text));
  };
  services.find_rich_edit_envelope = [](std::string_view rich_text) { return find_rich_edit_envelope(rich_text); };
  services.rich_edit_segments = [](std::string_view rich_text, int flavor) {
    std::vector<json::Value> values;
    for (const RichEditSegment& segment : rich_edit_segments(rich_text, static_cast<ImRichOrigin>(flavor))) {
      values.push_back(rich_edit_segment_to_value(segment));
    }
    return values;
  };
}

void complete_item_services(ItemServices& services, platform::FileSystem& fs) {
  if (!services.fs) services.fs = &fs;
  if (!services.highlight_hit_ranges || !services.text_matches_query) search::install_item_matcher(services);
  if (!services.rich_edit_segments) install_rich_edit_reader(services);
}

}  // namespace vantrell
