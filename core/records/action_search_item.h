#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// One action found by the automation host's action search. Only read; every
// key is accepted in PascalCase and in camelCase.
struct ActionSearchItem {
  std::string id;
  std::string title;
  std::string description;
  std::string context;
  std::optional<std::int32_t> score;
  std::optional<std::string> last_edit_time_utc;  // as the host writes it

  friend bool operator==(const ActionSearchItem&, const ActionSearchItem&) = default;
};

// One page of the reply; the keys are also taken with a lower-case first
// letter, and all three are required.
struct ActionSearchPage {
  std::vector<ActionSearchItem> items;
  std::uint64_t total = 0;  // matching actions in all
  bool has_more = false;

  friend bool operator==(const ActionSearchPage&, const ActionSearchPage&) = default;
};

// The reply's `Items`: the whole list or an error.
Result<std::vector<ActionSearchItem>> read_action_search_items(const json::Value& value);
// The reply payload: an object or the array of its three values.
Result<ActionSearchPage> read_action_search_page(const json::Value& value);

const json::RecordCodec<ActionSearchItem>& json_record_codec(std::type_identity<ActionSearchItem>);
const json::RecordCodec<ActionSearchPage>& json_record_codec(std::type_identity<ActionSearchPage>);

}  // namespace vantrell
