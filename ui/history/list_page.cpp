#include "ui/history/list_page.h"

#include "core/base/text.h"
#include "core/json/json_codec.h"
#include "core/json/json_record.h"

namespace vantrell::ui {

// The host's page as the wire carries it; rows are made from its items.
struct ListResponseWire {
  std::vector<ClipboardItemDto> items;
  std::uint64_t total = 0;
  std::uint64_t skip = 0;
  std::uint64_t take = 0;
  bool has_more = false;
  std::uint64_t next_skip = 0;
};

const json::RecordCodec<ListResponseWire>& json_record_codec(std::type_identity<ListResponseWire>) {
  using W = ListResponseWire;
  using namespace json;
  static const RecordCodec<W> codec("ListResponse", {
                                                        required_field("items", &W::items),
                                                        required_field("total", &W::total),
                                                        required_field("skip", &W::skip),
                                                        required_field("take", &W::take),
                                                        required_field("hasMore", &W::has_more),
                                                        required_field("nextSkip", &W::next_skip),
                                                    });
  return codec;
}

std::string preview_text_for(const ClipboardItemDto& item, std::string_view query) {
  if (!text::trim(query).empty() && item.highlighted_text && !item.highlighted_text->empty()) {
    return *item.highlighted_text;
  }
  return item.display_text;
}

Result<ListResponse> list_response_from_value(const json::Value& value, std::string_view query) {
  auto wire = json::from_value<ListResponseWire>(value);
  if (!wire) return fail(std::move(wire.error()));
  ListResponse page;
  page.items.reserve(wire->items.size());
  for (ClipboardItemDto& item : wire->items) {
    std::string shown = preview_text_for(item, query);
    page.items.push_back(PreviewListRow{std::move(item), std::move(shown), std::nullopt});
  }
  page.total = wire->total;
  page.skip = wire->skip;
  page.take = wire->take;
  page.next_skip = wire->next_skip;
  page.has_more = wire->has_more;
  return page;
}

}  // namespace vantrell::ui
