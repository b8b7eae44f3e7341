#include "core/records/host_reply.h"

#include "core/base/text.h"
#include "core/json/json_writer.h"

namespace vantrell {

HostError classify_host_error(std::string_view text) {
  constexpr std::string_view kWriteConflict = "WRITE_CONFLICT:";
  if (text.starts_with(kWriteConflict)) {
    return {"WRITE_CONFLICT", std::string(text.substr(kWriteConflict.size()))};
  }
  if (text.starts_with("Unknown method:") || text.starts_with("NOT_SUPPORTED:")) {
    return {"NOT_SUPPORTED", std::string(text)};
  }
  if (text::ascii_lower(text).find("not found") != std::string::npos || text.starts_with("Unknown session") ||
      text.find("Unknown ") != std::string_view::npos) {
    return {"NOT_FOUND", std::string(text)};
  }
  return {"INTERNAL_ERROR", std::string(text)};
}

HostReply host_success_reply(std::string id, json::Value result) {
  return HostReply{std::move(id), true, std::move(result), std::nullopt};
}

HostReply host_error_reply(std::string id, HostError error) {
  return HostReply{std::move(id), false, std::nullopt, std::move(error)};
}

HostReply host_failure_reply(std::string id, std::string_view error_text) {
  return host_error_reply(std::move(id), classify_host_error(error_text));
}

HostReply bad_request_reply(std::string id, std::string message) {
  return host_error_reply(std::move(id), HostError{"BAD_REQUEST", std::move(message)});
}

std::expected<HostRequest, HostReply> host_request_or_bad_reply(std::string_view body) {
  auto read = read_host_request(body);
  if (!read) return std::unexpected(bad_request_reply("", read.error().message));
  if (!read->has_value()) return std::unexpected(bad_request_reply("", std::string(kInvalidRpcRequest)));
  HostRequest request = std::move(**read);
  if (text::is_blank(request.id) || text::is_blank(request.method)) {
    return std::unexpected(bad_request_reply(std::move(request.id), std::string(kInvalidRpcRequest)));
  }
  return request;
}

json::Value host_reply_to_value(const HostReply& reply) {
  json::Object object;
  object.push_back("id", reply.id);
  object.push_back("ok", reply.ok);
  if (reply.result) object.push_back("result", *reply.result);
  if (reply.error) {
    json::Object error;
    error.push_back("code", reply.error->code);
    error.push_back("message", reply.error->message);
    object.push_back("error", std::move(error));
  }
  return object;
}

std::string write_host_reply(const HostReply& reply) { return json::json_to_vec(host_reply_to_value(reply)); }

}  // namespace vantrell
