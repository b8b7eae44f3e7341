#include "core/records/host_request.h"

#include "core/json/json_reader.h"

namespace vantrell {

const json::RecordCodec<HostRequest>& json_record_codec(std::type_identity<HostRequest>) {
  using R = HostRequest;
  using namespace json;
  static const RecordCodec<R> codec("HostRequest", {
      defaulted_field("id", &R::id),
      defaulted_field("method", &R::method),
      optional_field("params", &R::params),
  });
  return codec;
}

Result<std::optional<HostRequest>> read_host_request(std::string_view body) {
  json::Reader reader(body);
  if (reader.peek() == 'n') {
    if (auto null = reader.read_null("struct HostRequest"); !null) return fail(null.error());
    if (auto end = reader.finish(); !end) return fail(end.error());
    return std::optional<HostRequest>();
  }
  auto request = json_record_codec(std::type_identity<HostRequest>{}).from_text(body);
  if (!request) return fail(request.error());
  return std::optional<HostRequest>(std::move(*request));
}

}  // namespace vantrell
