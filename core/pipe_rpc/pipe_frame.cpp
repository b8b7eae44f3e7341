#include "core/pipe_rpc/pipe_frame.h"

#include <array>
#include <fmt/format.h>

#include "core/json/json_messages.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {

namespace {

enum Field : std::size_t { kVersion, kType, kId, kMethod, kPayload, kErrorCode, kErrorMessage, kFieldCount };

constexpr std::array<std::string_view, kFieldCount> kKeys = {"Version", "Type",      "Id",          "Method",
                                                             "Payload", "ErrorCode", "ErrorMessage"};

// The field a key names: the written spelling or the one with a lower-case
// first letter, nothing else.
std::optional<Field> field_of(std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    std::string_view name = kKeys[i];
    if (key.size() != name.size() || key.substr(1) != name.substr(1)) continue;
    const char first = name[0];
    if (key[0] == first || key[0] == static_cast<char>(first - 'A' + 'a')) return static_cast<Field>(i);
  }
  return std::nullopt;
}

template <class Int>
Result<Int> read_integer(json::Reader& reader, std::string_view expected) {
  auto literal = reader.read_number(expected);
  if (!literal) return fail(literal.error());
  if (!json::is_integer_literal(*literal)) {
    return fail(reader.error_here(json::invalid_type(json::describe_number(*literal), expected)));
  }
  auto value = json::parse_i64_literal(*literal);
  if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max()) {
    return fail(reader.error_here(json::invalid_value(json::describe_number(*literal), expected)));
  }
  return static_cast<Int>(*value);
}

Status read_optional_string(json::Reader& reader, std::optional<std::string>& out) {
  if (reader.peek() == 'n') return reader.read_null("a string");
  std::string text;
  VANTRELL_TRY(reader.read_string(text));
  out = std::move(text);
  return {};
}

}  // namespace

Result<std::string> encode_pipe_frame(const PipeRpcMessage& message) {
  json::Writer writer;
  writer.begin_object();
  writer.key("Version");
  writer.integer(message.version);
  writer.key("Type");
  writer.string(message.type);
  writer.key("Id");
  writer.integer(message.id);
  if (message.method) {
    writer.key("Method");
    writer.string(*message.method);
  }
  if (message.payload) {
    writer.key("Payload");
    writer.value(*message.payload);
  }
  if (message.error_code) {
    writer.key("ErrorCode");
    writer.string(*message.error_code);
  }
  if (message.error_message) {
    writer.key("ErrorMessage");
    writer.string(*message.error_message);
  }
  writer.end_object();
  const std::string& body = writer.text();
  if (body.empty() || body.size() > kMaxPipeFrameBody) {
    return fail(Error::other(fmt::format("Pipe RPC frame length {} is outside the allowed range.", body.size())));
  }
  std::string frame;
  frame.reserve(kPipeFrameHeader + body.size());
  const auto length = static_cast<std::uint32_t>(body.size());
  for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<char>((length >> shift) & 0xFF));
  frame += body;
  return frame;
}

Result<PipeRpcMessage> decode_pipe_message(std::string_view body) {
  json::Reader reader(body);
  if (reader.peek() != '{') return fail(reader.invalid_type_here("struct PipeRpcMessage"));
  VANTRELL_TRY(reader.enter_object());
  PipeRpcMessage message;
  std::array<bool, kFieldCount> seen{};
  std::string scratch;
  for (bool first = true;; first = false) {
    VANTRELL_ASSIGN_OR_RETURN(auto key, reader.next_key(first, scratch));
    if (!key) break;
    VANTRELL_TRY(reader.expect_colon());
    const auto field = field_of(*key);
    if (!field) {
      VANTRELL_TRY(reader.skip_value());
      continue;
    }
    if (seen[*field]) return fail(reader.error_here(json::duplicate_field(kKeys[*field])));
    seen[*field] = true;
    switch (*field) {
      case kVersion: {
        VANTRELL_ASSIGN_OR_RETURN(message.version, read_integer<std::int32_t>(reader, "i32"));
        break;
      }
      case kType: VANTRELL_TRY(reader.read_string(message.type)); break;
      case kId: {
        VANTRELL_ASSIGN_OR_RETURN(message.id, read_integer<std::int64_t>(reader, "i64"));
        break;
      }
      case kMethod: VANTRELL_TRY(read_optional_string(reader, message.method)); break;
      case kPayload: {
        VANTRELL_ASSIGN_OR_RETURN(json::Value value, reader.read_value());
        if (!value.is_null()) message.payload = std::move(value);
        break;
      }
      case kErrorCode: VANTRELL_TRY(read_optional_string(reader, message.error_code)); break;
      case kErrorMessage: VANTRELL_TRY(read_optional_string(reader, message.error_message)); break;
      case kFieldCount: break;
    }
  }
  VANTRELL_TRY(reader.finish());
  for (Field required : {kVersion, kType, kId}) {
    if (!seen[required]) return fail(reader.error_here(json::missing_field(kKeys[required])));
  }
  if (message.version != 1) {
    return fail(Error::other(
        fmt::format("Unsupported pipe RPC protocol version {}; expected 1.", message.version)));
  }
  return message;
}

std::uint32_t pipe_frame_length(const unsigned char* prefix) {
  return static_cast<std::uint32_t>(prefix[0]) | static_cast<std::uint32_t>(prefix[1]) << 8 |
         static_cast<std::uint32_t>(prefix[2]) << 16 | static_cast<std::uint32_t>(prefix[3]) << 24;
}

std::optional<std::string> check_pipe_frame_length(std::uint32_t length) {
  if (length == 0 || length > kMaxPipeFrameBody) return fmt::format("Invalid pipe RPC frame length {}.", length);
  return std::nullopt;
}

PipeRpcMessage pipe_error_message(std::int64_t id, std::string code, std::string message) {
  PipeRpcMessage out;
  out.type = "error";
  out.id = id;
  out.error_code = std::move(code);
  out.error_message = std::move(message);
  return out;
}

PipeRpcMessage pipe_cancel_message(std::int64_t id) {
  PipeRpcMessage out;
  out.type = "cancel";
  out.id = id;
  return out;
}

PipeRpcMessage pipe_request_message(std::int64_t id, std::string method, json::Value payload) {
  PipeRpcMessage out;
  out.type = "request";
  out.id = id;
  out.method = std::move(method);
  out.payload = std::move(payload);
  return out;
}

}  // namespace vantrell
