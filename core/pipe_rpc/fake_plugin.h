#pragma once

// The automation host's end of one pipe connection, for tests: it speaks
// frames over a real pipe and answers the program's keep-alive pings.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/pipe_rpc/pipe_frame.h"
#include "platform/named_pipes.h"

namespace vantrell::testing {

// The plug-in's end of one connection.
struct FakePlugin {
  std::unique_ptr<platform::PipeConnection> pipe;
  std::string ping_answer = "pong";
  std::shared_ptr<std::atomic<int>> pings = std::make_shared<std::atomic<int>>(0);

  void send_bytes(std::string_view bytes) {
    ASSERT_TRUE(pipe->write(std::as_bytes(std::span(bytes.data(), bytes.size()))));
  }
  void send(const PipeRpcMessage& message) { send_bytes(*encode_pipe_frame(message)); }
  void request(std::int64_t id, std::string method, std::optional<json::Value> payload = std::nullopt) {
    PipeRpcMessage m;
    m.type = "request";
    m.id = id;
    m.method = std::move(method);
    m.payload = std::move(payload);
    send(m);
  }
  bool read_exact(char* out, std::size_t size) {
    while (size > 0) {
      auto n = pipe->read(std::as_writable_bytes(std::span(out, size)));
      if (!n || *n == 0) return false;
      out += *n;
      size -= *n;
    }
    return true;
  }
  // The next frame; nothing once the program closed the pipe.
  std::optional<PipeRpcMessage> read_any() {
    unsigned char prefix[4];
    if (!read_exact(reinterpret_cast<char*>(prefix), 4)) return std::nullopt;
    std::string body(pipe_frame_length(prefix), '\0');
    if (!read_exact(body.data(), body.size())) return std::nullopt;
    auto message = decode_pipe_message(body);
    if (!message) return std::nullopt;
    return *message;
  }
  // The next frame that is not a keep-alive ping (pings are answered).
  std::optional<PipeRpcMessage> read() {
    for (;;) {
      auto message = read_any();
      if (!message || message->method != "tovrask.ping") return message;
      ++*pings;
      PipeRpcMessage pong;
      pong.type = "response";
      pong.id = message->id;
      pong.payload = json::Value(ping_answer);
      send(pong);
    }
  }
};

}  // namespace vantrell::testing
