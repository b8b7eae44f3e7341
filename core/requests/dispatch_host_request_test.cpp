#include "core/requests/dispatch_host_request.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

// "host.ping" echoes its params, "fail" fails with its params' text,
// "nothing" succeeds with null.
HostRequestHandlers handlers() {
  HostRequestHandlers table;
  table["host.ping"] = [](const Host&, const json::Value& params) -> Result<json::Value> { return params; };
  table["fail"] = [](const Host&, const json::Value& params) -> Result<json::Value> {
    return fail(Error::other(*params.as_string()));
  };
  table["nothing"] = [](const Host&, const json::Value&) -> Result<json::Value> { return json::Value(); };
  return table;
}

std::string nested(int levels) {
  std::string body = R"({"id": "n", "method": "host.ping", "params": )";
  for (int i = 1; i < levels - 1; ++i) body += "[";
  body += "{}";
  for (int i = 1; i < levels - 1; ++i) body += "]";
  return body + "}";
}

TEST(DispatchHostRequest, TurnsEveryBodyIntoAReply) {
  const struct {
    std::string body;
    std::string id;
    std::string code;     // empty on success
    std::string message;  // or the result's JSON, or a part of the reader's text
  } cases[] = {
      {R"({"id": "1", "method": "host.ping"})", "1", "", "null"},
      {R"({"id": "1", "method": "host.ping", "params": {"a": 1}})", "1", "", R"({"a":1})"},
      {R"({"id": " 7 ", "method": "host.ping", "x": 1, "x": 2})", " 7 ", "", "null"},
      {R"({"id": "  ", "method": "host.ping"})", "  ", "BAD_REQUEST", "Invalid RPC request."},
      {R"({"id": "1", "method": "\u3000"})", "1", "BAD_REQUEST", "Invalid RPC request."},
      {R"({"method": "host.ping"})", "", "BAD_REQUEST", "Invalid RPC request."},
      {R"({"id": 1, "method": "host.ping"})", "", "BAD_REQUEST", "invalid type: integer `1`"},
      {" null ", "", "BAD_REQUEST", "Invalid RPC request."},
      {R"(["a", "host.ping", null])", "a", "", "null"},
      {R"(["a", "host.ping"])", "", "BAD_REQUEST", "invalid length 2"},
      {R"(["a", "host.ping", 1, 2])", "", "BAD_REQUEST", "trailing characters"},
      {R"({"id": "1", "id": "2", "method": "host.ping"})", "", "BAD_REQUEST", "duplicate field `id`"},
      {R"({"id": "1", "method": "host.ping"} x)", "", "BAD_REQUEST", " at line 1 column "},
      {nested(127), "n", "", "[[[[["},
      {nested(128), "", "BAD_REQUEST", "recursion limit exceeded at line 1 column "},
      {R"({"id": "1", "method": " host.ping"})", "1", "NOT_SUPPORTED", "Unknown method:  host.ping"},
      {R"({"id": "1", "method": "Host.Ping"})", "1", "NOT_SUPPORTED", "Unknown method: Host.Ping"},
      {R"({"id": "1", "method": "fail", "params": "WRITE_CONFLICT:条目已更改"})", "1", "WRITE_CONFLICT", "条目已更改"},
      {R"({"id": "1", "method": "fail", "params": "WRITE_CONFLICT: core changed"})", "1", "WRITE_CONFLICT",
       " core changed"},
      {R"({"id": "1", "method": "fail", "params": "NOT_SUPPORTED: no"})", "1", "NOT_SUPPORTED", "NOT_SUPPORTED: no"},
      {R"({"id": "1", "method": "fail", "params": "Item NOT FOUND."})", "1", "NOT_FOUND", "Item NOT FOUND."},
      {R"({"id": "1", "method": "fail", "params": "the Unknown session"})", "1", "NOT_FOUND", "the Unknown session"},
      {R"({"id": "1", "method": "fail", "params": "unknown session"})", "1", "INTERNAL_ERROR", "unknown session"},
      {R"({"id": "1", "method": "fail", "params": "Session Unknown"})", "1", "INTERNAL_ERROR", "Session Unknown"},
      {R"({"id": "1", "method": "fail", "params": "Invalid RPC request."})", "1", "INTERNAL_ERROR",
       "Invalid RPC request."},
      {R"({"id": "1", "method": "fail", "params": ""})", "1", "INTERNAL_ERROR", ""},
      {R"({"id": "1", "method": "nothing"})", "1", "", "null"},
  };
  const Host host;
  const auto table = handlers();
  for (const auto& c : cases) {
    const HostReply reply = dispatch_host_request(host, table, c.body);
    EXPECT_EQ(reply.id, c.id) << c.body;
    EXPECT_EQ(reply.ok, c.code.empty()) << c.body;
    EXPECT_NE(reply.result.has_value(), reply.error.has_value()) << c.body;
    if (c.code.empty()) {
      ASSERT_TRUE(reply.result) << c.body;
      EXPECT_NE(write_host_reply(reply).find(c.message), std::string::npos) << write_host_reply(reply);
    } else {
      ASSERT_TRUE(reply.error) << c.body;
      EXPECT_EQ(reply.error->code, c.code) << c.body;
      if (c.code == "BAD_REQUEST" && c.message != kInvalidRpcRequest) {
        EXPECT_NE(reply.error->message.find(c.message), std::string::npos) << reply.error->message;
        EXPECT_NE(reply.error->message.find(" at line "), std::string::npos) << reply.error->message;
      } else {
        EXPECT_EQ(reply.error->message, c.message) << c.body;
      }
    }
  }
}

TEST(DispatchHostRequest, WritesANullResultAsAKey) {
  const auto reply = dispatch_host_request(Host{}, handlers(), R"({"id": "9", "method": "nothing"})");
  EXPECT_EQ(write_host_reply(reply), R"({"id":"9","ok":true,"result":null})");
}

}  // namespace
}  // namespace vantrell
