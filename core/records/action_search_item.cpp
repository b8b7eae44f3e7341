#include "core/records/action_search_item.h"

namespace vantrell {

const json::RecordCodec<ActionSearchItem>& json_record_codec(std::type_identity<ActionSearchItem>) {
  using A = ActionSearchItem;
  using namespace json;
  static const RecordCodec<A> codec("ActionSearchItem", {
      required_field("Id", &A::id).alias("id"),
      defaulted_field("Title", &A::title).alias("title"),
      defaulted_field("Description", &A::description).alias("description"),
      defaulted_field("Context", &A::context).alias("context"),
      defaulted_field("Score", &A::score).alias("score"),
      defaulted_field("LastEditTimeUtc", &A::last_edit_time_utc).alias("lastEditTimeUtc"),
  });
  return codec;
}

const json::RecordCodec<ActionSearchPage>& json_record_codec(std::type_identity<ActionSearchPage>) {
  using P = ActionSearchPage;
  using json::required_field;
  static const json::RecordCodec<P> codec("ActionSearchPage", {
      required_field("Items", &P::items).alias("items"),
      required_field("Total", &P::total).alias("total"),
      required_field("HasMore", &P::has_more).alias("hasMore"),
  });
  return codec;
}

Result<std::vector<ActionSearchItem>> read_action_search_items(const json::Value& value) {
  return json::from_value<std::vector<ActionSearchItem>>(value);
}

Result<ActionSearchPage> read_action_search_page(const json::Value& value) {
  return json::from_value<ActionSearchPage>(value);
}

}  // namespace vantrell
