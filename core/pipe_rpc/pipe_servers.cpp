#include "core/pipe_rpc/pipe_servers.h"

#include <unistd.h>

#include <cstdio>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "core/base/named_thread.h"
#include "core/pipe_rpc/pipe_link_context.h"

namespace vantrell {

namespace asio = boost::asio;

namespace {

using pipe_link::LinkContext;

struct Listening {
  std::string name;
  std::unique_ptr<platform::PipeListener> listener;
};

// The accept loop of one name: at most 16 connection tasks at a time; on
// the stop signal or its own failure it ends every connection of its name
// and waits for them.
asio::awaitable<std::optional<std::string>> run_pipe_listener(std::shared_ptr<LinkContext> context,
                                                              std::shared_ptr<Listening> listening) {
  asio::io_context& io = context->io;
  auto readable = std::make_shared<asio::posix::stream_descriptor>(io, ::dup(listening->listener->listen_handle()));
  auto changed = std::make_shared<asio::steady_timer>(io, asio::steady_timer::time_point::max());
  auto active = std::make_shared<std::size_t>(0);
  auto abort = std::make_shared<PipeStopSignal>();
  const auto stop_token = context->stop->subscribe([&io, readable, changed] {
    asio::post(io, [readable, changed] {
      boost::system::error_code ignored;
      readable->cancel(ignored);
      changed->cancel();
    });
  });

  std::optional<std::string> failure;
  while (!context->stop->is_stopped()) {
    boost::system::error_code ec;
    if (*active >= kMaxConnectionsPerPipeName) {
      changed->expires_at(asio::steady_timer::time_point::max());
      co_await changed->async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    co_await readable->async_wait(asio::posix::stream_descriptor::wait_read,
                                 asio::redirect_error(asio::use_awaitable, ec));
    if (context->stop->is_stopped()) break;
    if (ec) {
      failure = ec.message();
      break;
    }
    auto client = listening->listener->try_accept();
    if (!client) {
      failure = client.error().text();
      break;
    }
    if (!*client) continue;
    ++*active;
    asio::co_spawn(io, pipe_link::serve_pipe_connection(context, std::move(*client), listening->name, abort),
                   [active, changed](std::exception_ptr, std::optional<std::string>) {
                     --*active;
                     changed->cancel();
                   });
  }
  context->stop->unsubscribe(stop_token);
  abort->set();
  while (*active > 0) {
    boost::system::error_code ignored;
    changed->expires_at(asio::steady_timer::time_point::max());
    co_await changed->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
  boost::system::error_code ignored;
  readable->close(ignored);
  co_return failure;
}

// The body of the server thread.
void run_pipe_servers(std::shared_ptr<LinkContext> context, std::vector<std::shared_ptr<Listening>> listeners,
                      std::shared_ptr<std::atomic<bool>> ready, std::unique_ptr<asio::io_context> io,
                      std::unique_ptr<asio::thread_pool> blocking) {
  for (auto& listening : listeners) {
    asio::co_spawn(*io, run_pipe_listener(context, listening),
                   [](std::exception_ptr, std::optional<std::string> failure) {
                     if (failure) std::fputs(fmt::format("[vantrell-lisker] verb RPC: {}\n", *failure).c_str(), stderr);
                   });
  }
  io->run();
  close_all_tovrask_connections(*context->registry);
  ready->store(false);
  blocking->join();
  listeners.clear();
  context.reset();
}

}  // namespace

bool pipe_servers_wanted(const std::optional<std::string>& verb_pipe_switch, bool headless) {
  if (verb_pipe_switch == "1") return true;
  if (verb_pipe_switch == "0") return false;
  return !headless;
}

Result<std::vector<std::thread>> serve_pipe_rpc(const PipeServerSetup& setup, std::span<const std::string> names) {
  for (const std::string& name : names) {
    for (std::string_view refused : kEarlierEditionPipeNames) {
      if (name == refused) return fail(Error::other("Lisker verb RPC must not listen on C# Vantrell pipe names."));
    }
  }
  if (!pipe_servers_wanted(setup.verb_pipe_switch, setup.headless)) return std::vector<std::thread>{};

  auto io = std::make_unique<asio::io_context>(1);
  auto blocking = std::make_unique<asio::thread_pool>(setup.blocking_threads == 0 ? 1 : setup.blocking_threads);
  std::vector<std::shared_ptr<Listening>> listeners;
  for (const std::string& name : names) {
    auto listener = setup.pipes->create_server(name);
    if (!listener) {
      blocking->join();
      return fail(Error::other(listener.error().text()));
    }
    listeners.push_back(std::make_shared<Listening>(Listening{name, std::move(*listener)}));
  }
  auto context = std::make_shared<LinkContext>(
      LinkContext{*io, *blocking, *setup.clock, setup.registry, setup.stop, setup.services});
  setup.listener_ready->store(true);
  std::vector<std::thread> threads;
  try {
    threads.push_back(spawn_named_thread(
        std::string(kVerbRpcThreadName),
        [context = std::move(context), listeners = std::move(listeners), ready = setup.listener_ready,
         io = std::move(io), blocking = std::move(blocking)]() mutable {
          run_pipe_servers(std::move(context), std::move(listeners), std::move(ready), std::move(io),
                           std::move(blocking));
        }));
  } catch (const std::system_error& e) {
    setup.listener_ready->store(false);
    return fail(Error::other(e.what()));
  }
  return threads;
}

}  // namespace vantrell
