#pragma once

// For the few files that run coroutines, sockets and timers on the runtime.
// Include only from .cpp files: these headers are expensive.
#include <boost/asio/io_context.hpp>

#include "core/base/runtime.h"

namespace vantrell {

// The event loop the worker threads run.
boost::asio::io_context& io_context(Runtime& runtime);
// The loop of the blocking pool (for boost::asio::post of blocking work that
// should resume on the event loop afterwards).
boost::asio::io_context& blocking_context(Runtime& runtime);

}  // namespace vantrell
