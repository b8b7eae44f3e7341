#include "core/pipe_rpc/pipe_frame.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

PipeRpcMessage ping_request() {
  PipeRpcMessage m;
  m.type = "request";
  m.id = 7;
  m.method = "tovrask.ping";
  return m;
}

TEST(PipeFrame, PingEncodesWithLengthPrefixAndKeyOrder) {
  auto frame = encode_pipe_frame(ping_request());
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->size(), 4u + 61u);
  EXPECT_EQ(frame->substr(0, 4), std::string("\x3D\x00\x00\x00", 4));
  EXPECT_EQ(frame->substr(4), R"({"Version":1,"Type":"request","Id":7,"Method":"tovrask.ping"})");

  PipeRpcMessage with_null = ping_request();
  with_null.payload = json::Value();
  frame = encode_pipe_frame(with_null);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->substr(0, 4), std::string("\x4C\x00\x00\x00", 4));
  EXPECT_EQ(frame->substr(4), R"({"Version":1,"Type":"request","Id":7,"Method":"tovrask.ping","Payload":null})");
}

TEST(PipeFrame, ErrorAndCancelMessages) {
  auto frame = encode_pipe_frame(pipe_error_message(-3, "remote_error", "Vantrell RPC is busy."));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->substr(4),
            R"({"Version":1,"Type":"error","Id":-3,"ErrorCode":"remote_error","ErrorMessage":"Vantrell RPC is busy."})");
  frame = encode_pipe_frame(pipe_cancel_message(9));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->substr(4), R"({"Version":1,"Type":"cancel","Id":9})");
}

TEST(PipeFrame, NonAsciiTextIsWrittenAsUtf8) {
  PipeRpcMessage m = pipe_error_message(1, "remote_error", "连接");
  auto frame = encode_pipe_frame(m);
  ASSERT_TRUE(frame);
  EXPECT_NE(frame->find("连接"), std::string::npos);
}

TEST(PipeFrame, BodyOver64MiBIsRefused) {
  PipeRpcMessage m = ping_request();
  m.payload = json::Value(std::string(kMaxPipeFrameBody, 'x'));
  auto frame = encode_pipe_frame(m);
  ASSERT_FALSE(frame);
  EXPECT_EQ(frame.error().to_string().find("Pipe RPC frame length "), 0u);
  EXPECT_NE(frame.error().to_string().find(" is outside the allowed range."), std::string::npos);
}

TEST(PipeFrame, DecodeAcceptsBothSpellings) {
  auto pascal = decode_pipe_message(R"({"Version":1,"Type":"request","Id":5,"Method":"m","Payload":{"a":1}})");
  auto camel = decode_pipe_message(R"( {"version":1,"type":"request","id":5,"method":"m","payload":{"a":1}} )");
  ASSERT_TRUE(pascal);
  ASSERT_TRUE(camel);
  EXPECT_EQ(*pascal, *camel);
  EXPECT_EQ(pascal->payload->find("a")->as_i64(), 1);
}

struct DecodeCase {
  const char* body;
  bool ok;
  const char* error_part;  // part of the error text when refused
};

TEST(PipeFrame, DecodeEdgeCases) {
  const DecodeCase cases[] = {
      {R"({"Version":1,"Type":"request","Id":1,"id":2})", false, "duplicate field `Id`"},
      {R"({"Version":1,"Type":"request","Id":1,"Id":2})", false, "duplicate field `Id`"},
      {R"({"Version":1,"Type":"request","ID":1})", false, "missing field `Id`"},
      {R"({"Version":2,"Type":"request","Id":1})", false, "Unsupported pipe RPC protocol version 2; expected 1."},
      {R"({"Version":1,"Type":"request","Id":-1})", true, ""},
      {R"({"Version":1,"Type":"request","Id":9223372036854775808})", false, "i64"},
      {R"({"Version":1,"Type":"request","Id":1.5})", false, "i64"},
      {R"({"Version":1,"Type":"request","Id":"1"})", false, ""},
      {R"({"Version":4294967297,"Type":"request","Id":1})", false, "i32"},
      {R"({"Version":1,"Type":"ping","Id":1})", true, ""},
      {R"({"Version":1,"Type":"request","Id":1,"Extra":[1,2]})", true, ""},
      {R"({"Version":1,"Type":"request","Id":1} x)", false, "trailing"},
      {R"([1])", false, ""},
      {R"({"Version":1,"Type":5,"Id":1})", false, ""},
      {R"({"Version":1,"Type":"error","Id":1,"ErrorCode":null,"ErrorMessage":null,"Method":null})", true, ""},
      {R"({"Version":1,"Type":"error","Id":1,"ErrorCode":3})", false, ""},
  };
  for (const DecodeCase& c : cases) {
    auto decoded = decode_pipe_message(c.body);
    EXPECT_EQ(decoded.has_value(), c.ok) << c.body;
    if (!c.ok && decoded.has_value() == false) {
      EXPECT_NE(decoded.error().to_string().find(c.error_part), std::string::npos)
          << c.body << " -> " << decoded.error().to_string();
    }
  }
}

TEST(PipeFrame, NullPayloadAndUnknownKeysDoNotComeBack) {
  auto decoded = decode_pipe_message(R"({"Version":1,"Type":"response","Id":4,"Payload":null,"Other":true})");
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->payload.has_value());
  auto frame = encode_pipe_frame(*decoded);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->substr(4), R"({"Version":1,"Type":"response","Id":4})");
}

TEST(PipeFrame, FrameLengthBounds) {
  EXPECT_EQ(check_pipe_frame_length(0), "Invalid pipe RPC frame length 0.");
  EXPECT_EQ(check_pipe_frame_length(67108865), "Invalid pipe RPC frame length 67108865.");
  EXPECT_FALSE(check_pipe_frame_length(1));
  EXPECT_FALSE(check_pipe_frame_length(67108864));
  const unsigned char prefix[4] = {0x3D, 0, 0, 0x01};
  EXPECT_EQ(pipe_frame_length(prefix), 0x0100003Du);
}

}  // namespace
}  // namespace vantrell
