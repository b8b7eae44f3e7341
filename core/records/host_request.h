#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// A named request to the host, as it arrives in the body of `/api/rpc` and
// the other request channels. A JSON null for `params` counts as absent.
struct HostRequest {
  std::string id;
  std::string method;
  std::optional<json::Value> params;

  friend bool operator==(const HostRequest&, const HostRequest&) = default;
};

// One request body: an object (by keys; unknown keys skipped), an array (by
// position, all three elements), or null, which is no request at all.
// Every failure is the reader's message with its line and column.
Result<std::optional<HostRequest>> read_host_request(std::string_view body);

const json::RecordCodec<HostRequest>& json_record_codec(std::type_identity<HostRequest>);

}  // namespace vantrell
