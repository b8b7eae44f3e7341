#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/records/host_request.h"

namespace vantrell {

// Why a host request failed: a code that callers branch on and a text for
// people.
struct HostError {
  std::string code;
  std::string message;

  friend bool operator==(const HostError&, const HostError&) = default;
};

// The answer to one host request. Exactly one of `result` (when `ok`) and
// `error` (otherwise) is set.
struct HostReply {
  std::string id;
  bool ok = false;
  std::optional<json::Value> result;
  std::optional<HostError> error;

  friend bool operator==(const HostReply&, const HostReply&) = default;
};

inline constexpr std::string_view kInvalidRpcRequest = "Invalid RPC request.";

// The code of a handler's error text, first rule that matches:
// "WRITE_CONFLICT:" (message: the text after those 15 characters),
// "Unknown method:" or "NOT_SUPPORTED:" (NOT_SUPPORTED), "not found" in any
// ASCII letter case, a leading "Unknown session" or "Unknown " anywhere
// (NOT_FOUND), else INTERNAL_ERROR; the message is then the whole text.
HostError classify_host_error(std::string_view text);

HostReply host_success_reply(std::string id, json::Value result);
HostReply host_error_reply(std::string id, HostError error);
// A handler's failure text, classified.
HostReply host_failure_reply(std::string id, std::string_view error_text);
HostReply bad_request_reply(std::string id, std::string message);

// The request a body names, or the BAD_REQUEST reply for it: a body the
// reader refuses (empty id, the reader's message with line and column), the
// body null (empty id, "Invalid RPC request."), or an id or method that is
// empty or white space only (id as received, "Invalid RPC request.").
std::expected<HostRequest, HostReply> host_request_or_bad_reply(std::string_view body);

// Keys in the order id, ok, then result or error (error as code, message);
// absent members are left out, never written as null.
json::Value host_reply_to_value(const HostReply& reply);
std::string write_host_reply(const HostReply& reply);

}  // namespace vantrell
