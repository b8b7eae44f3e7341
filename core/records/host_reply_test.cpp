#include "core/records/host_reply.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(HostReply, ClassifiesHandlerErrorTexts) {
  struct Case {
    std::string_view text;
    std::string_view code;
    std::string_view message;
  };
  const Case cases[] = {
      {"WRITE_CONFLICT: item changed", "WRITE_CONFLICT", " item changed"},
      {"WRITE_CONFLICT:", "WRITE_CONFLICT", ""},
      {"Unknown method: clip.nope", "NOT_SUPPORTED", "Unknown method: clip.nope"},
      {"NOT_SUPPORTED: item not found", "NOT_SUPPORTED", "NOT_SUPPORTED: item not found"},
      {"Item NOT FOUND here", "NOT_FOUND", "Item NOT FOUND here"},
      {"Unknown session 4", "NOT_FOUND", "Unknown session 4"},
      {"the Unknown thing", "NOT_FOUND", "the Unknown thing"},
      {"unknown thing", "INTERNAL_ERROR", "unknown thing"},
      {"disk full", "INTERNAL_ERROR", "disk full"},
      {"write_conflict: lower", "INTERNAL_ERROR", "write_conflict: lower"},
  };
  for (const auto& c : cases) {
    const HostError error = classify_host_error(c.text);
    EXPECT_EQ(error.code, c.code) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST(HostReply, WritesKeysInOrderAndLeavesOutAbsentMembers) {
  EXPECT_EQ(write_host_reply(host_success_reply("1", json::Value())), R"({"id":"1","ok":true,"result":null})");
  EXPECT_EQ(write_host_reply(host_failure_reply("2", "boom")),
            R"({"id":"2","ok":false,"error":{"code":"INTERNAL_ERROR","message":"boom"}})");
  EXPECT_EQ(write_host_reply(bad_request_reply("", std::string(kInvalidRpcRequest))),
            R"({"id":"","ok":false,"error":{"code":"BAD_REQUEST","message":"Invalid RPC request."}})");
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(HostReply, BadRequestsKeepTheirIdOrNone) {
  struct Case {
    std::string_view body;
    std::string_view id;
    std::string_view message_start;
  };
  const Case cases[] = {
      {"", "", "EOF while parsing a value at line 1 column 0"},
      {"null", "", "Invalid RPC request."},
      {R"({"id": "   ", "method": "clip.ping"})", "   ", "Invalid RPC request."},
      {R"({"id": "7", "method": "  "})", "7", "Invalid RPC request."},
      {R"({"method": "clip.ping"})", "", "Invalid RPC request."},
      {R"({"id": 5, "method": "clip.ping"})", "", "invalid type: integer `5`, expected a string"},
      {R"({"id": "1", "method": "m"} x)", "", "trailing characters at line 1"},
  };
  for (const auto& c : cases) {
    auto read = host_request_or_bad_reply(c.body);
    ASSERT_FALSE(read) << c.body;
    EXPECT_EQ(read.error().id, c.id) << c.body;
    ASSERT_TRUE(read.error().error) << c.body;
    EXPECT_EQ(read.error().error->code, "BAD_REQUEST") << c.body;
    EXPECT_TRUE(read.error().error->message.starts_with(c.message_start)) << c.body << ": " << read.error().error->message;
  }
  auto good = host_request_or_bad_reply(R"({"id": " 1", "method": " clip.ping"})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->method, " clip.ping");
}

}  // namespace
}  // namespace vantrell
