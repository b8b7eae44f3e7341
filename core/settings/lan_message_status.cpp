#include "core/settings/lan_message_status.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

void message_status_from_deliveries(json::Value& message) {
  json::Object* object = message.as_object();
  if (!object) return;
  const json::Value* deliveries = object->find("deliveries");
  const json::Array* array = deliveries ? deliveries->as_array() : nullptr;
  if (!array) return;

  std::vector<std::string_view> states;
  for (const json::Value& delivery : *array) {
    const json::Value* status = delivery.find("status");
    if (const std::string* text = status ? status->as_string() : nullptr) states.push_back(*text);
  }
  const auto any = [&](std::string_view state) { return std::find(states.begin(), states.end(), state) != states.end(); };
  const bool all_delivered =
      std::all_of(states.begin(), states.end(), [](std::string_view s) { return s == "delivered"; });

  std::string_view status = "queued";
  if (all_delivered) {
    status = "delivered";
  } else if (any("delivered")) {
    status = "partial";
  } else if (any("sending")) {
    status = "sending";
  } else if (any("failed")) {
    status = "failed";
  } else if (any("canceled")) {
    status = "canceled";
  }
  object->insert_or_assign("status", json::Value(status));
}

}  // namespace vantrell
