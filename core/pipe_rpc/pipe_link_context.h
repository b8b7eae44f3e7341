#pragma once

// For the .cpp files of the pipe link only: the Asio headers are expensive.
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "core/base/clock.h"
#include "core/pipe_rpc/pipe_methods.h"
#include "core/pipe_rpc/tovrask_rpc.h"
#include "platform/named_pipes.h"

namespace vantrell::pipe_link {

// What every listener and connection of one server thread shares. The event
// loop runs on that one thread; request handlers, keep-alive calls and write
// alarms run on the blocking pool.
struct LinkContext {
  boost::asio::io_context& io;
  boost::asio::thread_pool& blocking;
  Clock& clock;
  std::shared_ptr<TovraskConnections> registry;
  std::shared_ptr<PipeStopSignal> stop;
  PipeMethodServices services;
};

// One accepted client until its loop ends; the end text (nobody reads it).
// `abort` is the listener's own signal, set when the listener ends.
boost::asio::awaitable<std::optional<std::string>> serve_pipe_connection(
    std::shared_ptr<LinkContext> context, std::unique_ptr<platform::PipeConnection> pipe, std::string pipe_name,
    std::shared_ptr<PipeStopSignal> abort);

}  // namespace vantrell::pipe_link
