#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

// The frames of the automation host's pipes: a 4-byte little-endian body
// length followed by one JSON message. Pure: no I/O, no state.
namespace vantrell {

inline constexpr std::uint32_t kMaxPipeFrameBody = 0x4000000;  // 64 MiB
inline constexpr std::size_t kPipeFrameHeader = 4;

// One message; fields in the order they are written. An absent optional
// field is never written; a present payload is written even when null.
struct PipeRpcMessage {
  std::int32_t version = 1;
  std::string type;  // "request", "response", "error", "cancel" (any text is held)
  std::int64_t id = 0;
  std::optional<std::string> method;
  std::optional<json::Value> payload;
  std::optional<std::string> error_code;
  std::optional<std::string> error_message;

  friend bool operator==(const PipeRpcMessage&, const PipeRpcMessage&) = default;
};

// The length prefix and the compact JSON body in one buffer. Error
// "Pipe RPC frame length <n> is outside the allowed range." for a body
// outside 1 to 64 MiB (then nothing is produced).
Result<std::string> encode_pipe_frame(const PipeRpcMessage& message);

// One frame body. Keys are read in their written spelling or with a
// lower-case first letter; other keys are ignored; a field given twice (in
// either spelling) is an error, as are a missing Version, Type or Id and
// values of the wrong type. A null optional field is absent. A version other
// than 1 is "Unsupported pipe RPC protocol version <v>; expected 1.".
Result<PipeRpcMessage> decode_pipe_message(std::string_view body);

// The length of a frame body from its 4-byte prefix.
std::uint32_t pipe_frame_length(const unsigned char* prefix);
// "Invalid pipe RPC frame length <n>." for 0 and lengths above 64 MiB.
std::optional<std::string> check_pipe_frame_length(std::uint32_t length);

PipeRpcMessage pipe_error_message(std::int64_t id, std::string code, std::string message);
PipeRpcMessage pipe_cancel_message(std::int64_t id);
PipeRpcMessage pipe_request_message(std::int64_t id, std::string method, json::Value payload);

}  // namespace vantrell
