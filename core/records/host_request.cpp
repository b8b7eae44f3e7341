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
    VANTRELL_TRY(reader.read_null("struct HostRequest"));
    VANTRELL_TRY(reader.finish());
    return std::optional<HostRequest>();
  }
  VANTRELL_ASSIGN_OR_RETURN(auto request, json_record_codec(std::type_identity<HostRequest>{}).from_text(body));
  return std::optional<HostRequest>(std::move(request));
}

}  // namespace vantrell
